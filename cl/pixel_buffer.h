#pragma once
#include <cstdint>
#include <memory>

#include "cl/geometry.h"
#include "cl/string.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

// An image in memory: RGBA, 8 bits a channel, straight alpha, rows packed
// (bytes r, g, b, a per pixel). A shared handle; default: empty, and every
// call on an empty one but is_null throws CL_Exception.
class CL_PixelBuffer {
public:
    CL_PixelBuffer() = default;
    // A new image, every pixel transparent black; throws CL_Exception for a
    // negative size.
    CL_PixelBuffer(int width, int height);
    // Decodes a png, jpg or jpeg file (by extension); throws CL_Exception
    // naming the file and the cause when it is missing, unreadable, not a
    // regular file, larger than 532 MiB (before reading it), truncated or
    // damaged, of another type than its extension says, or declares more
    // than 16384 pixels a side or 2^26 in all.
    explicit CL_PixelBuffer(const CL_String8& filename);

    int get_width() const;
    int get_height() const;
    // Bytes per row (width * 4).
    int get_pitch() const;
    uint8_t* get_data();
    const uint8_t* get_data() const;
    // The alpha of pixel (x, y); the point must lie inside.
    uint8_t get_alpha(int x, int y) const;
    // A new image holding a copy of rect; throws CL_Exception when rect is not inside.
    CL_PixelBuffer copy(const CL_Rect& rect) const;
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
