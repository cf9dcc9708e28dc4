/*
 * Builds textures from a file, a pixel buffer or a texture resource, and supplies the layer's
 * shared texture helpers. Pixel buffers go through make_texture. It creates a streaming texture,
 * packs the RGBA bytes into ARGB words in place and sets the blend mode. adopt_texture wraps the
 * raw texture in a handle that records the renderer's life token. Resource textures instead reuse
 * the cached upload of their file, so every user of that file shares one texture.
 */
#include "cl/texture.h"

#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/handle.h"
#include "cl/detail/resource_impl.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/texture_impl.h"
#include "cl/detail/upload_cache.h"
#include "cl/resource_manager.h"

// The file is decoded into a pixel buffer first and then built like any other image.
CL_Texture::CL_Texture(CL_GraphicContext& gc, const CL_String8& filename) : CL_Texture(gc, CL_PixelBuffer(filename)) {}

CL_Texture::CL_Texture(CL_GraphicContext& gc, const CL_PixelBuffer& image)
{
    // An empty pixel buffer is refused before any renderer is touched.
    cl_detail::checked_argument(cl_detail::impl_of(image), "CL_Texture", "image");
    impl = cl_detail::make_texture(gc, image, "CL_Texture").impl;
}

CL_Texture::CL_Texture(CL_GraphicContext& gc, const CL_String8& resource_id, CL_ResourceManager* resources)
{
    // An empty manager is refused first. find_resource then refuses a missing id or a resource of
    // another kind.
    if (resources) cl_detail::checked_argument(cl_detail::impl_of(*resources), "CL_Texture", "resources");
    const auto& resource = cl_detail::find_resource(resources, resource_id, "texture");
    CL_ResourceManager::Impl& impl = *cl_detail::impl_of(*resources);
    const std::string path =
        cl_detail::resolve_path(impl, cl_detail::required_attribute(impl, resource_id, resource.node, "file"));
    const std::shared_ptr<cl_detail::UploadedImage> upload = cl_detail::upload_image(gc, impl, path, "CL_Texture");
    // The result is unused. The call comes first so that upload->texture holds a texture for gc
    // before the handle below points into it, and it throws here if that fails.
    cl_detail::texture_of(gc, *upload, "CL_Texture");
    // Shares the upload, so that every user of the file keeps the one texture alive.
    this->impl = std::shared_ptr<Impl>(upload, cl_detail::impl_of(upload->texture).get());
}

int CL_Texture::get_width() const
{
    return cl_detail::checked_impl(impl, "CL_Texture::get_width").width;
}

int CL_Texture::get_height() const
{
    return cl_detail::checked_impl(impl, "CL_Texture::get_height").height;
}

namespace cl_detail {

// Each pixel's bytes are read as R, G, B, A and written as one native 32-bit word with alpha in
// the top byte. For example, bytes 10, 20, 30, 128 become 0x800A141E. ANDing every alpha into one
// byte leaves 255 only when all pixels are fully opaque, and that is the result. An empty image
// returns true.
bool pack_argb(const CL_PixelBuffer& image, void* pixels, int pitch)
{
    const int w = image.get_width(), h = image.get_height();
    uint8_t alpha = 255;
    for (int y = 0; y < h; ++y) {
        // Each side steps rows by its own pitch, because the texture's pitch may exceed w times 4.
        const uint8_t* src = image.get_data() + size_t(y) * size_t(image.get_pitch());
        Uint32* dst = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch));
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = src + size_t(x) * 4;
            dst[x] = Uint32(p[3]) << 24 | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
            alpha &= p[3];
        }
    }
    return alpha == 255;
}

CL_Texture adopt_texture(CL_GraphicContext& gc, SDL_Texture* texture, int width, int height)
{
    // Filled directly through the layer's access; renderer_life records the renderer the texture
    // belongs to.
    CL_Texture result;
    auto& state = impl_of(result);
    state = std::make_shared<CL_Texture::Impl>();
    state->texture = texture;
    state->renderer_life = impl_of(gc)->renderer_life;
    state->width = width;
    state->height = height;
    return result;
}

CL_Texture make_texture(CL_GraphicContext& gc, const CL_PixelBuffer& image, Uint32 format, SDL_BlendMode blend,
                        const char* operation)
{
    SDL_Renderer* renderer = renderer_of(gc, operation);
    const int w = image.get_width(), h = image.get_height();
    auto fail = [&](const char* call) {
        throw_sdl_error(std::string(operation) + ": " + call + "(" + std::to_string(w) + "x" + std::to_string(h) +
                        ") failed");
    };
    // Streaming, so that the pixels are packed straight into the texture's
    // own memory (the software renderer's textures are surfaces) instead of
    // going through a copy that would be uploaded afterwards.
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) fail("SDL_CreateTexture");
    // Wrapped straight after creation, so a later lock or blend-mode failure throws with the
    // texture already held by result.
    CL_Texture result = adopt_texture(gc, texture, w, h);

    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) fail("SDL_LockTexture");
    // The opacity result is ignored here; the caller chooses the blend mode instead.
    pack_argb(image, pixels, pitch);
    // Unlocking is what makes SDL take up the packed pixels.
    SDL_UnlockTexture(texture);
    if (SDL_SetTextureBlendMode(texture, blend) != 0) fail("SDL_SetTextureBlendMode");
    return result;
}

CL_Texture make_texture(CL_GraphicContext& gc, const CL_PixelBuffer& image, const char* operation)
{
    // The window's own layout: blending onto the window surface then takes
    // SDL's fast path instead of swapping channels for every pixel.
    return make_texture(gc, image, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND, operation);
}

} // namespace cl_detail
