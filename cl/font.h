#pragma once
#include <memory>

#include "cl/color.h"
#include "cl/graphic_context.h"
#include "cl/string.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

// A system font of one size (a shared handle; default: empty, and every call
// on an empty one but is_null throws CL_Exception).
class CL_Font {
public:
    CL_Font() = default;
    // Finds typeface by family name through fontconfig; a positive height is
    // the line spacing in pixels. Throws CL_Exception naming the typeface when
    // no face of that family (or a metric-compatible one) exists.
    CL_Font(CL_GraphicContext& gc, const CL_String8& typeface, int height);

    // Draws text with its baseline at y, starting at x.
    void draw_text(CL_GraphicContext& gc, int x, int y, const CL_String8& text,
                   const CL_Colorf& color = CL_Colorf::white);
    // The path of the font file that was found.
    CL_String8 get_file() const;
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
