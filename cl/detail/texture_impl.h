#pragma once
// Layer-internal: what a texture holds (cl/texture.cpp), and the uploads of
// pictures as textures.
#include <SDL.h>

#include <memory>

#include "cl/graphic_context.h"
#include "cl/pixel_buffer.h"
#include "cl/texture.h"

struct CL_Texture::Impl {
    ~Impl()
    {
        // A renderer frees its textures itself when it goes first.
        if (texture && !renderer_life.expired()) SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture = nullptr; // owned while renderer_life lives; blend mode BLEND
    std::weak_ptr<char> renderer_life;
    int width = 0;
    int height = 0;
};

namespace cl_detail {
// Uploads an image as a texture on the graphic context's renderer; throws
// CL_Exception starting "<operation>" (the layer's call that uploads), naming
// what failed and SDL's reason.
CL_Texture make_texture(CL_GraphicContext& gc, const CL_PixelBuffer& image, const char* operation);
// Takes ownership of texture, made on gc's renderer, as a handle.
CL_Texture adopt_texture(CL_GraphicContext& gc, SDL_Texture* texture, int width, int height);
// The same in format, ARGB8888 or RGB888, drawn with the blend mode.
CL_Texture make_texture(CL_GraphicContext& gc, const CL_PixelBuffer& image, Uint32 format, SDL_BlendMode blend,
                        const char* operation);
// Packs the RGBA bytes of an image into ARGB8888 words (rows pitch bytes
// apart) and tells whether every pixel is opaque: one pass for both.
bool pack_argb(const CL_PixelBuffer& image, void* pixels, int pitch);
} // namespace cl_detail
