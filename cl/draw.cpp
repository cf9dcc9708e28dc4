/*
 * Draws the texture bound to unit 0 of a context with SDL. It turns the normalised source
 * rectangle into texel coordinates and applies the colour as colour and alpha modulation.
 */
#include "cl/draw.h"

#include <cmath>

#include "cl/detail/color_channel.h"
#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/handle.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/texture_impl.h"

using cl_detail::color_channel;

void CL_Draw::texture(CL_GraphicContext& gc, const CL_Rectf& rect, const CL_Colorf& color, const CL_Rectf& texture_rect)
{
    SDL_Renderer* renderer = cl_detail::renderer_of(gc, "CL_Draw::texture");
    const CL_Texture& bound = cl_detail::impl_of(gc)->bound[0];
    if (bound.is_null()) throw CL_Exception("CL_Draw::texture: no texture bound to unit 0");
    const CL_Texture::Impl& image = *cl_detail::impl_of(bound);
    SDL_Texture* texture = image.texture;
    const float w = float(image.width), h = float(image.height);
    // Each edge is rounded to the nearest texel. For example, texture_rect (0.5, 0, 1, 1) on a
    // 64×32 image gives src (32, 0, 32, 32).
    const SDL_Rect src{int(std::lround(texture_rect.left * w)), int(std::lround(texture_rect.top * h)),
                       int(std::lround(texture_rect.get_width() * w)), int(std::lround(texture_rect.get_height() * h))};
    const SDL_FRect dst{rect.left, rect.top, rect.get_width(), rect.get_height()};
    // Opaque images are kept unblended so that they copy fast; a translucent
    // tint needs blending all the same.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // If the query fails, mode stays BLEND and no switch of blend mode happens.
    SDL_GetTextureBlendMode(texture, &mode);
    const bool blend_for_tint = mode == SDL_BLENDMODE_NONE && color_channel(color.a) < 255;
    if (blend_for_tint) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const bool failed =
        SDL_SetTextureColorMod(texture, color_channel(color.r), color_channel(color.g), color_channel(color.b)) ||
        SDL_SetTextureAlphaMod(texture, color_channel(color.a)) || SDL_RenderCopyF(renderer, texture, &src, &dst);
    // This runs before any throw, so an opaque texture gets its unblended mode back even when a
    // call failed.
    if (blend_for_tint) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    if (failed) cl_detail::throw_sdl_error("CL_Draw::texture: SDL_RenderCopyF failed");
}
