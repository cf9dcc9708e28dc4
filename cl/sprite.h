#pragma once
#include <memory>

#include "cl/angle.h"
#include "cl/color.h"
#include "cl/graphic_context.h"
#include "cl/origin.h"
#include "cl/string.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

class CL_ResourceManager;

// An animated picture made of frames (a shared handle; default: empty).
// Every operation but is_null on an empty handle throws CL_Exception
// "CL_Sprite::<operation>: the handle is empty".
class CL_Sprite {
public:
    CL_Sprite() = default;
    // From the sprite resource id; throws CL_Exception naming the id or the
    // file ("Resource not found: ...", "Resource '<id>' is not of type 'sprite'",
    // "Sprite resource contained no frames!", a bad image or frame index), or
    // "CL_Sprite(resources): the handle is empty".
    CL_Sprite(CL_GraphicContext& gc, const CL_String8& resource_id, CL_ResourceManager* resources);

    // Draws the current frame at (x, y) with alignment, frame offset, angle
    // and alpha; a finished sprite with on_finish blank draws nothing.
    void draw(CL_GraphicContext& gc, float x, float y);
    // Advances the animation by ms (0 still steps where a lowered delay asks
    // for it; a negative ms counts as 0); returns ms.
    int update(int ms);

    // Sets every frame's delay in milliseconds.
    void set_delay(int ms);
    int get_frame_delay(int frame) const;
    int get_current_frame() const;
    int get_frame_count() const;
    bool is_finished() const;
    bool is_looping() const;
    // The size of the current frame.
    int get_width() const;
    int get_height() const;

    // Absolute, normalised to [0, 360), clockwise, about the rotation hotspot.
    void set_angle(const CL_Angle& angle);
    CL_Angle get_angle() const;
    // The alpha of the sprite's colour, multiplying the texels.
    void set_alpha(float alpha);
    float get_alpha() const;
    // Which point of the frame the drawing position names, plus an offset;
    // throws CL_Exception for an origin out of range.
    void set_alignment(CL_Origin origin, int x = 0, int y = 0);
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
