#pragma once
// Layer-internal: image bytes decoded into RGBA pixels, with every check
// that a file from outside needs (cl/detail/image_reader.cpp). Included by the
// layer's own sources, its tests and the fuzz targets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cl_detail {
// The largest width or height of an image the layer decodes.
constexpr std::int64_t max_image_side = 16384;
// The most pixels an image may have in all: 256 MiB decoded.
constexpr std::int64_t max_image_pixels = std::int64_t(1) << 26;
// The largest image file the layer reads, 532 MiB: more than any picture
// within the limits above takes as a PNG or JPEG, with room for metadata
// (derived in image_reader.cpp), so a larger file is refused unread.
constexpr std::int64_t max_image_file_size = (std::int64_t(1) << 29) + (std::int64_t(20) << 20);
// Completes the message refusing a larger file ("more than the N bytes ...").
constexpr const char* max_image_file_size_why = "that any picture within the limits can take";

// A decoded picture: RGBA, 8 bits a channel, straight alpha, rows packed
// (bytes r, g, b, a per pixel), so that its pixels can be taken over as they
// are.
struct DecodedImage {
    // width * height pixels (neither negative), every one transparent black;
    // throws std::bad_alloc when memory runs out.
    DecodedImage(int width, int height)
        : width(width), height(height), pixels(std::size_t(width) * std::size_t(height) * 4)
    {
    }
    int width;
    int height;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes
};

// Throws CL_Exception "Unknown image file type '<ext>': <name>" unless the
// lower-cased extension of name is png, jpg or jpeg.
void check_image_extension(const std::string& name);
// Decodes the bytes of a png, jpg or jpeg file: the lower-cased extension of
// name picks the decoder, and name stands for the file in messages. Throws
// CL_Exception naming name when the extension is another, the content is not
// of the type the extension says, the declared size passes the limits above
// (found from the header, before any pixel is decoded), or the data is
// damaged or truncated.
DecodedImage read_image(const void* data, std::size_t size, const std::string& name);
} // namespace cl_detail
