#pragma once
// Layer-internal: the point of a picture that a CL_Origin names, shared by
// sprites and collision outlines, and where a sprite places its frames.
// Included only by the layer's own sources.
#include <string>

#include "cl/exception.h"
#include "cl/geometry.h"
#include "cl/origin.h"

namespace cl_detail {

// A point in double pixels from a picture's top-left corner.
struct OriginPoint {
    double x, y;
};

// The point of a w x h picture that origin names (for center, its middle);
// throws CL_Exception "<operation>: invalid origin <n>" for a value outside
// CL_Origin, operation being the layer's call that was handed it.
inline OriginPoint origin_point(CL_Origin origin, double w, double h, const char* operation)
{
    switch (origin) {
    case origin_top_left: return {0, 0};
    case origin_top_center: return {w / 2, 0};
    case origin_top_right: return {w, 0};
    case origin_center_left: return {0, h / 2};
    case origin_center: return {w / 2, h / 2};
    case origin_center_right: return {w, h / 2};
    case origin_bottom_left: return {0, h};
    case origin_bottom_center: return {w / 2, h};
    case origin_bottom_right: return {w, h};
    }
    throw CL_Exception(std::string(operation) + ": invalid origin " + std::to_string(static_cast<int>(origin)));
}

// Where a sprite's frames stand: the point of the frame that the drawing
// position names (align_origin, moved by align_offset), and the point it
// turns about (rotation_origin, moved by rotation_offset). A sprite resource
// gives these, and every sprite made from it starts with them.
struct Placement {
    CL_Origin align_origin = origin_top_left;
    CL_Point align_offset;
    CL_Origin rotation_origin = origin_center;
    CL_Point rotation_offset;
};

} // namespace cl_detail
