#pragma once
#include <memory>

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

class CL_Texture;

// The drawing target of a window (a shared handle; default: empty).
class CL_GraphicContext {
public:
    CL_GraphicContext() = default;
    // Width and height of the target in pixels; 0 for an empty handle.
    int get_width() const;
    int get_height() const;
    // Binds texture to a unit for CL_Draw::texture; throws CL_Exception on an empty handle.
    void set_texture(int unit, const CL_Texture& texture);
    // Unbinds a unit.
    void reset_texture(int unit);
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
