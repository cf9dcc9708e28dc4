/*
 * Implements the graphic context handle's size accessors and texture bindings over its shared
 * Impl. It also provides renderer_of, through which drawing code gets the renderer, throwing with
 * the operation's name when the handle is empty or the window is closed.
 */
#include "cl/graphic_context.h"

#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/handle.h"
#include "cl/exception.h"

int CL_GraphicContext::get_width() const
{
    return cl_detail::checked_impl(impl, "CL_GraphicContext::get_width").width;
}

int CL_GraphicContext::get_height() const
{
    return cl_detail::checked_impl(impl, "CL_GraphicContext::get_height").height;
}

void CL_GraphicContext::set_texture(int unit, const CL_Texture& texture)
{
    Impl& context = cl_detail::checked_impl(impl, "CL_GraphicContext::set_texture");
    // The valid range comes from the size of bound, so it follows however many units the Impl
    // declares.
    if (unit < 0 || unit >= int(context.bound.size()))
        throw CL_Exception("CL_GraphicContext::set_texture: no texture unit " + std::to_string(unit));
    context.bound[unit] = texture;
}

void CL_GraphicContext::reset_texture(int unit)
{
    Impl& context = cl_detail::checked_impl(impl, "CL_GraphicContext::reset_texture");
    // Unlike set_texture, an out-of-range unit returns quietly.
    if (unit < 0 || unit >= int(context.bound.size())) return;
    // Assigning an empty handle drops this context's reference to the texture.
    context.bound[unit] = CL_Texture();
}

namespace cl_detail {

SDL_Renderer* renderer_of(const CL_GraphicContext& gc, const char* operation)
{
    const auto& context = impl_of(gc);
    if (!context) throw CL_Exception(std::string(operation) + "(gc): the handle is empty");
    // The window's destruction takes the renderer from every copy of its context.
    if (!context->renderer) throw CL_Exception(std::string(operation) + "(gc): the window is closed");
    return context->renderer;
}

} // namespace cl_detail
