// The uploads of a resource document's image files, one per file and
// renderer, and CL_Texture's construction from a texture resource, which
// takes its texture from them.
#include "cl/detail/upload_cache.h"

#include <cstring>
#include <vector>

#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/handle.h"
#include "cl/detail/live_counts.h"
#include "cl/detail/resource_impl.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/texture_impl.h"
#include "cl/resource_manager.h"
#include "cl/texture.h"

namespace {

bool all_opaque(const CL_PixelBuffer& image)
{
    const uint8_t* data = image.get_data();
    const size_t count = size_t(image.get_width()) * size_t(image.get_height());
    for (size_t i = 0; i < count; ++i)
        if (data[i * 4 + 3] != 255) return false;
    return true;
}

bool is_software(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

SDL_Surface* make_rle_surface(const CL_PixelBuffer& image, const std::string& path)
{
    const int w = image.get_width(), h = image.get_height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) cl_detail::throw_sdl_error("SDL_CreateRGBSurfaceWithFormat for " + path + " failed");
    cl_detail::pack_argb(image, surface->pixels, surface->pitch);
    if (SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND) != 0 || SDL_SetSurfaceRLE(surface, 1) != 0) {
        SDL_FreeSurface(surface);
        cl_detail::throw_sdl_error("Preparing " + path + " for blitting failed");
    }
    return surface;
}

// An opaque image as a texture in the window's own pixel layout, so that the
// software renderer copies its rows without converting a pixel.
CL_Texture make_opaque_texture(CL_GraphicContext& gc, SDL_Renderer* renderer, const CL_PixelBuffer& image,
                               const std::string& path, const char* operation)
{
    // Opaque pixels blend to themselves: a plain copy gives the same picture faster.
    const Uint32 format = SDL_GetWindowPixelFormat(cl_detail::impl_of(gc)->window);
    if (format != SDL_PIXELFORMAT_BGR888)
        return cl_detail::make_texture(gc, image,
                                       format == SDL_PIXELFORMAT_RGB888 ? format : Uint32(SDL_PIXELFORMAT_ARGB8888),
                                       SDL_BLENDMODE_NONE, operation);
    const int w = image.get_width(), h = image.get_height();
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) cl_detail::throw_sdl_error("SDL_CreateTexture for " + path + " failed");
    CL_Texture result = cl_detail::adopt_texture(gc, texture, w, h);
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, image.get_data(), image.get_pitch(), format, pixels.data(),
                          w * 4) != 0 ||
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4) != 0 ||
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE) != 0)
        cl_detail::throw_sdl_error("Uploading " + path + " failed");
    return result;
}

} // namespace

namespace cl_detail {

std::shared_ptr<UploadedImage> upload_image(CL_GraphicContext& gc, CL_ResourceManager::Impl& impl,
                                            const std::string& path, const char* operation)
{
    SDL_Renderer* renderer = renderer_of(gc, operation);
    const std::shared_ptr<char>& life = impl_of(gc)->renderer_life;
    auto make = [&] {
        const CL_PixelBuffer image = cached_image(impl, path);
        auto upload = std::make_unique<UploadedImage>();
        upload->renderer_life = life;
        upload->opaque = all_opaque(image);
        if (upload->opaque) {
            upload->texture = make_opaque_texture(gc, renderer, image, path, operation);
        } else if (is_software(renderer)) {
            upload->rle = make_rle_surface(image, path);
            // Only turned or translucent drawing needs the texture: made when first asked for.
            upload->pending = image;
        } else {
            upload->texture = make_texture(gc, image, operation);
        }
        return upload;
    };
    // A renderer made at the address of a dead one must not inherit its uploads.
    return impl.uploads.get({life.get(), path}, make,
                            [&](const UploadedImage& upload) { return upload.renderer_life.lock() == life; });
}

SDL_Texture* texture_of(CL_GraphicContext& gc, UploadedImage& image, const char* operation)
{
    if (image.texture.is_null()) {
        renderer_of(gc, operation);
        if (image.renderer_life.lock() != impl_of(gc)->renderer_life)
            throw CL_Exception(std::string(operation) + ": the image was uploaded for another window");
        image.texture = make_texture(gc, image.pending, operation);
        image.pending = CL_PixelBuffer();
    }
    return impl_of(image.texture)->texture;
}

} // namespace cl_detail

int cl_detail::live_uploaded_images()
{
    return UploadedImage::alive;
}
