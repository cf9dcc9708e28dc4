#pragma once
#include "cl/color.h"
#include "cl/geometry.h"
#include "cl/graphic_context.h"

class CL_Draw {
public:
    // Draws the texture bound to unit 0 over rect, tinted by color, taking the
    // part texture_rect given in normalised coordinates (0..1). Throws
    // CL_Exception when no texture is bound.
    static void texture(CL_GraphicContext& gc, const CL_Rectf& rect, const CL_Colorf& color = CL_Colorf::white,
                        const CL_Rectf& texture_rect = CL_Rectf(0.0f, 0.0f, 1.0f, 1.0f));
};
