#include "cl/texture.h"

#include "cl/detail/display_impl.h"
#include "cl/detail/sdl_error.h"

CL_Texture::CL_Texture(CL_GraphicContext& gc, const CL_String8& filename)
    : CL_Texture(gc, CL_PixelBuffer(filename))
{
}

CL_Texture::CL_Texture(CL_GraphicContext& gc, const CL_PixelBuffer& image) : impl(cl_detail::make_texture(gc, image).impl)
{
}

int CL_Texture::get_width() const { return impl ? impl->width : 0; }
int CL_Texture::get_height() const { return impl ? impl->height : 0; }

namespace cl_detail {

SDL_Renderer* renderer_of(const CL_GraphicContext& gc)
{
    if (!gc.impl || !gc.impl->renderer)
        throw CL_Exception("The graphic context has no window (empty handle or window closed)");
    return gc.impl->renderer;
}

CL_Texture make_texture(CL_GraphicContext& gc, const CL_PixelBuffer& image)
{
    SDL_Renderer* renderer = renderer_of(gc);
    const int w = image.get_width(), h = image.get_height();
    // The window's own layout: blending onto the window surface then takes
    // SDL's fast path instead of swapping channels for every pixel.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture)
        throw_sdl_error("SDL_CreateTexture(" + std::to_string(w) + "x" + std::to_string(h) + ") failed");
    CL_Texture result;
    result.impl = std::make_shared<CL_Texture::Impl>();
    result.impl->texture = texture;
    result.impl->renderer_life = gc.impl->renderer_life;
    result.impl->width = w;
    result.impl->height = h;

    void* pixels = nullptr;
    int pitch = 0;
    // Static textures of the software renderer are surfaces; converting
    // straight into them saves a copy.
    SDL_Surface* converted = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!converted) throw_sdl_error("SDL_CreateRGBSurfaceWithFormat failed");
    pixels = converted->pixels;
    pitch = converted->pitch;
    const int failed = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, image.get_data(), image.get_pitch(),
                                         SDL_PIXELFORMAT_ARGB8888, pixels, pitch) ||
                       SDL_UpdateTexture(texture, nullptr, pixels, pitch) ||
                       SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(converted);
    if (failed) throw_sdl_error("Uploading a " + std::to_string(w) + "x" + std::to_string(h) + " texture failed");
    return result;
}

} // namespace cl_detail
