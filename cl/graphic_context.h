#pragma once
#include <memory>

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

class CL_Texture;

// The drawing target of a window (a shared handle; default: empty, and every
// call on an empty one but is_null throws CL_Exception).
class CL_GraphicContext {
public:
    CL_GraphicContext() = default;
    // Width and height of the target in pixels.
    int get_width() const;
    int get_height() const;
    // Binds texture to a unit for CL_Draw::texture; throws CL_Exception for a unit other than 0 to 3.
    void set_texture(int unit, const CL_Texture& texture);
    // Unbinds a unit; a unit other than 0 to 3 is left alone.
    void reset_texture(int unit);
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
