#pragma once
// Layer-internal: image files of a resource document uploaded for drawing,
// one upload per file and renderer, shared by every texture and sprite drawn
// from it while any of them lives (cl/detail/upload_cache.cpp). Included
// only by the layer's own sources.
#include <SDL.h>

#include <memory>
#include <string>

#include "cl/graphic_context.h"
#include "cl/pixel_buffer.h"
#include "cl/resource_manager.h"
#include "cl/texture.h"

namespace cl_detail {
// An image file uploaded for one renderer, shared by everything drawn from it.
struct UploadedImage {
    UploadedImage() { ++alive; }
    UploadedImage(const UploadedImage&) = delete;
    UploadedImage& operator=(const UploadedImage&) = delete;
    ~UploadedImage()
    {
        if (rle) SDL_FreeSurface(rle);
        --alive;
    }
    // How many exist, for the test seams.
    static inline int alive = 0;
    // Empty until texture_of makes it from pending.
    CL_Texture texture;
    CL_PixelBuffer pending;
    // The renderer the image belongs to.
    std::weak_ptr<char> renderer_life;
    // Every pixel has alpha 255.
    bool opaque = false;
    // For the software renderer: the same pixels as a run-length encoded
    // surface, which blits transparent runs without touching them.
    SDL_Surface* rle = nullptr;
};

// The image file uploaded for the graphic context's renderer, shared with
// every earlier upload of the same file that is still in use; throws
// CL_Exception naming the file, or operation (the layer's call that uploads)
// and what failed.
std::shared_ptr<UploadedImage> upload_image(CL_GraphicContext& gc, CL_ResourceManager::Impl& impl,
                                            const std::string& path, const char* operation);
// The texture of an uploaded image, made now if it has not been yet; throws
// CL_Exception naming operation when the graphic context is empty, closed or
// not the one it was uploaded for, or the upload fails.
SDL_Texture* texture_of(CL_GraphicContext& gc, UploadedImage& image, const char* operation);

} // namespace cl_detail
