#pragma once
// Layer-internal: the frames of a sprite resource as images, shared by sprites
// and collision outlines. Included only by cl/*.cpp.
#include <vector>

#include "cl/pixel_buffer.h"
#include "cl/resource_manager.h"
#include "cl/string.h"

namespace cl_detail {
// One image per frame of the sprite resource, in frame order (the cell of
// the frame only, without offsets). Throws CL_Exception like CL_Sprite's
// construction: missing id, wrong kind, no frames, bad image or cell.
std::vector<CL_PixelBuffer> load_sprite_frame_images(CL_ResourceManager* resources, const CL_String8& resource_id);
} // namespace cl_detail
