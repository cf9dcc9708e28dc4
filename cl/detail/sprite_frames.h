#pragma once
// Layer-internal: what a sprite resource says (its frames, their delays and
// offsets, how they play and where the sprite stands) and its frames as
// images, shared by sprites and collision outlines. No SDL here. Included
// only by the layer's own sources and the fuzz targets.
#include <string>
#include <vector>

#include "cl/detail/animation.h"
#include "cl/detail/origin_point.h"
#include "cl/geometry.h"
#include "cl/pixel_buffer.h"
#include "cl/resource_manager.h"
#include "cl/string.h"

namespace cl_detail {

// One frame of a sprite resource: a rectangle of an image file.
struct FrameDesc {
    std::string file; // resolved path
    CL_Rect rect;
    int delay = 60;
    CL_Point offset;
};

// Everything a sprite resource says.
struct SpriteDesc {
    std::vector<FrameDesc> frames;
    PlayRules rules;
    // <translation> gives the alignment, <rotation> the rotation's point.
    Placement placement;
};

// The description of a sprite resource with its frames checked against their
// images; throws CL_Exception naming the id or the file.
SpriteDesc parse_sprite(CL_ResourceManager* resources, const std::string& id);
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
