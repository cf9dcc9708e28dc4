#pragma once
// Layer-internal: the frames of a sprite resource as images, shared by sprites
// and collision outlines. Included only by cl/*.cpp.
#include <vector>

#include "cl/geometry.h"
#include "cl/pixel_buffer.h"
#include "cl/resource_manager.h"
#include "cl/string.h"

namespace cl_detail {
// True when rect is the whole of image, from its top-left corner; throws
// CL_Exception for an empty image handle.
bool is_whole_image(const CL_PixelBuffer& image, const CL_Rect& rect);
// The cell rect of a sprite sheet as an image of its own: the sheet itself,
// sharing its pixels, when rect is the whole sheet, a copy of the cell
// otherwise. Throws CL_Exception as CL_PixelBuffer::copy does.
CL_PixelBuffer frame_image(const CL_PixelBuffer& sheet, const CL_Rect& rect);
// One image per frame of the sprite resource, in frame order (the cell of
// the frame only, without offsets). Throws CL_Exception like CL_Sprite's
// construction: missing id, wrong kind, no frames, bad image or cell.
std::vector<CL_PixelBuffer> load_sprite_frame_images(CL_ResourceManager* resources, const CL_String8& resource_id);
} // namespace cl_detail
