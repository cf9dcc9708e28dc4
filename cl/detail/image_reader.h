#pragma once
// Layer-internal: image bytes decoded into a CL_PixelBuffer, with every check
// that a file from outside needs. Included by cl/*.cpp, tests and fuzz targets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cl/pixel_buffer.h"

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

// Throws CL_Exception "Unknown image file type '<ext>': <name>" unless the
// lower-cased extension of name is png, jpg or jpeg.
void check_image_extension(const std::string& name);
// Decodes the bytes of a png, jpg or jpeg file: the lower-cased extension of
// name picks the decoder, and name stands for the file in messages. Throws
// CL_Exception naming name when the extension is another, the content is not
// of the type the extension says, the declared size passes the limits above
// (found from the header, before any pixel is decoded), or the data is
// damaged or truncated.
CL_PixelBuffer read_image(const void* data, std::size_t size, const std::string& name);
} // namespace cl_detail
