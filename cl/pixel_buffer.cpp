#include "cl/pixel_buffer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "cl/exception.h"

struct CL_PixelBuffer::Impl {
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        if (surface) SDL_FreeSurface(surface);
    }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data;
    // A decoded image keeps the decoder's surface rather than a copy of it.
    SDL_Surface* surface = nullptr;
    uint8_t* pixels = nullptr; // rows packed, width * 4 bytes each
};

CL_PixelBuffer::CL_PixelBuffer(int width, int height) : impl(std::make_shared<Impl>())
{
    if (width < 0 || height < 0)
        throw CL_Exception("Invalid image size " + std::to_string(width) + "x" + std::to_string(height));
    impl->width = width;
    impl->height = height;
    impl->data.assign(static_cast<size_t>(width) * height * 4, 0);
    impl->pixels = impl->data.data();
}

namespace {
std::string lower_extension(const std::string& filename)
{
    auto slash = filename.find_last_of('/');
    auto dot = filename.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = filename.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}
} // namespace

CL_PixelBuffer::CL_PixelBuffer(const CL_String8& filename)
{
    const std::string ext = lower_extension(filename);
    const char* type = nullptr;
    if (ext == "png") type = "PNG";
    else if (ext == "jpg" || ext == "jpeg") type = "JPG";
    else throw CL_Exception("Unknown image file type '" + ext + "': " + filename);

    auto result = std::make_shared<Impl>();
    SDL_RWops* rw = SDL_RWFromFile(filename.c_str(), "rb");
    if (!rw) throw CL_Exception("Unable to open image file " + filename + ": " + SDL_GetError());
    // Decode with the loader of the named type only, so that a file whose
    // content does not match its extension is refused rather than guessed.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) throw CL_Exception("Unable to load image file " + filename + ": " + IMG_GetError());
    // Decoders hand RGBA images over in this very layout: keep their
    // surface; anything else is converted once.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32 || loaded->pitch != loaded->w * 4 ||
        SDL_MUSTLOCK(loaded) || SDL_HasColorKey(loaded)) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) throw CL_Exception("Unable to convert image file " + filename + ": " + SDL_GetError());
        if (rgba->pitch != rgba->w * 4 || SDL_MUSTLOCK(rgba)) {
            SDL_FreeSurface(rgba);
            throw CL_Exception("Unable to convert image file " + filename + ": unexpected row layout");
        }
    }

    result->surface = rgba;
    result->width = rgba->w;
    result->height = rgba->h;
    result->pixels = static_cast<uint8_t*>(rgba->pixels);
    impl = std::move(result);
}

int CL_PixelBuffer::get_width() const { return impl ? impl->width : 0; }
int CL_PixelBuffer::get_height() const { return impl ? impl->height : 0; }
uint8_t* CL_PixelBuffer::get_data() { return impl ? impl->pixels : nullptr; }
const uint8_t* CL_PixelBuffer::get_data() const { return impl ? impl->pixels : nullptr; }

CL_PixelBuffer CL_PixelBuffer::copy(const CL_Rect& rect) const
{
    if (rect.left < 0 || rect.top < 0 || rect.right > get_width() || rect.bottom > get_height() ||
        rect.right < rect.left || rect.bottom < rect.top)
        throw CL_Exception("Rectangle (" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" +
                           std::to_string(rect.right) + "," + std::to_string(rect.bottom) +
                           ") lies outside the image of " + std::to_string(get_width()) + "x" +
                           std::to_string(get_height()));
    CL_PixelBuffer out(rect.get_width(), rect.get_height());
    for (int y = 0; y < rect.get_height(); ++y)
        std::memcpy(out.get_data() + static_cast<size_t>(y) * out.get_pitch(),
                    get_data() + (static_cast<size_t>(rect.top + y) * get_width() + rect.left) * 4,
                    static_cast<size_t>(rect.get_width()) * 4);
    return out;
}
