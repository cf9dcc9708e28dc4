#pragma once
// A PNG file as an SDL surface, read with libpng directly, for the benchmarks
// that write the game's loads straight against SDL.
#include <SDL.h>
#include <png.h>

#include <cstring>

// The PNG file as a surface: RGB24 when it has no alpha, RGBA32 otherwise;
// nullptr when libpng or SDL fails (png_image's message is not kept).
inline SDL_Surface* load_png_surface(const char* file)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) return nullptr;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(image.width), int(image.height), alpha ? 32 : 24,
                                                          alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}
