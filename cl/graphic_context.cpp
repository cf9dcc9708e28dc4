#include "cl/graphic_context.h"

#include "cl/detail/display_impl.h"
#include "cl/exception.h"

int CL_GraphicContext::get_width() const { return impl ? impl->width : 0; }
int CL_GraphicContext::get_height() const { return impl ? impl->height : 0; }

void CL_GraphicContext::set_texture(int unit, const CL_Texture& texture)
{
    if (!impl) throw CL_Exception("CL_GraphicContext::set_texture: the graphic context is empty");
    if (unit < 0 || unit >= int(impl->bound.size()))
        throw CL_Exception("CL_GraphicContext::set_texture: no texture unit " + std::to_string(unit));
    impl->bound[unit] = texture;
}

void CL_GraphicContext::reset_texture(int unit)
{
    if (!impl || unit < 0 || unit >= int(impl->bound.size())) return;
    impl->bound[unit] = CL_Texture();
}
