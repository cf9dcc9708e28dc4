#pragma once
// PNG and JPEG files made byte by byte, for the tests of damaged and hostile images.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace image_bytes {

inline std::string be16(uint32_t v)
{
    return {char(v >> 8 & 0xff), char(v & 0xff)};
}
inline std::string be32(uint32_t v)
{
    return be16(v >> 16) + be16(v & 0xffff);
}

// One PNG chunk: length, type, data and CRC.
inline std::string chunk(const std::string& type, const std::string& data)
{
    const std::string body = type + data;
    const auto crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    return be32(uint32_t(data.size())) + body + be32(crc);
}

// The PNG signature and IHDR, nothing more.
inline std::string png_header(uint32_t width, uint32_t height, int depth = 8, int color_type = 6)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", be32(width) + be32(height) + char(depth) + char(color_type) + std::string(3, '\0'));
}

// A whole PNG: rows holds the scanlines, each with its filter byte;
// extra holds chunks that go between IHDR and IDAT.
inline std::string png_file(uint32_t width, uint32_t height, int depth, int color_type, const std::string& rows,
                            const std::string& extra = "")
{
    uLongf size = compressBound(uLong(rows.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
             uLong(rows.size()));
    packed.resize(size);
    return png_header(width, height, depth, color_type) + extra + chunk("IDAT", packed) + chunk("IEND", "");
}

// A JPEG that ends right after the frame and scan headers: one grey
// component of width x height.
inline std::string jpeg_header(uint32_t width, uint32_t height)
{
    return std::string("\xff\xd8", 2) + std::string("\xff\xc0", 2) + be16(11) + char(8) + be16(height) + be16(width) +
           std::string("\x01\x01\x11\x00", 4) + std::string("\xff\xda", 2) + be16(8) +
           std::string("\x01\x01\x00\x00\x3f\x00", 6);
}

} // namespace image_bytes
