#pragma once
#include <memory>

#include "cl/graphic_context.h"
#include "cl/pixel_buffer.h"
#include "cl/string.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

class CL_ResourceManager;

// An image ready for drawing (a shared handle; default: empty, and every call
// on an empty one but is_null throws CL_Exception).
class CL_Texture {
public:
    CL_Texture() = default;
    // From the texture resource id; throws CL_Exception naming the id or file,
    // or "CL_Texture(resources): the handle is empty".
    CL_Texture(CL_GraphicContext& gc, const CL_String8& resource_id, CL_ResourceManager* resources);
    // From an image file; throws CL_Exception naming the file and the cause,
    // as CL_PixelBuffer's file constructor does.
    CL_Texture(CL_GraphicContext& gc, const CL_String8& filename);
    // From pixels in memory; throws CL_Exception
    // "CL_Texture(image): the handle is empty" for an empty image.
    CL_Texture(CL_GraphicContext& gc, const CL_PixelBuffer& image);

    int get_width() const;
    int get_height() const;
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
