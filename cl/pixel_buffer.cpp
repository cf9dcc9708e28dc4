/*
 * Implements the in-memory RGBA image handle. Each constructor fills a shared Impl whose byte
 * vector owns the pixels, then points pixels at that vector's storage. Every accessor reaches the
 * state through checked_impl, passing its own name. Copies of a handle share one Impl, so writes
 * through get_data show in all of them; copy instead builds a fresh, separate buffer.
 */
#include "cl/pixel_buffer.h"

#include <cstring>
#include <utility>
#include <vector>

#include "cl/detail/handle.h"
#include "cl/detail/image_reader.h"
#include "cl/detail/regular_file.h"
#include "cl/exception.h"

struct CL_PixelBuffer::Impl {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data;
    // Set from data only after data holds its bytes; it stays valid only while data is not resized
    // or reassigned.
    uint8_t* pixels = nullptr; // rows packed, width * 4 bytes each
};

CL_PixelBuffer::CL_PixelBuffer(int width, int height) : impl(std::make_shared<Impl>())
{
    if (width < 0 || height < 0)
        throw CL_Exception("CL_PixelBuffer: invalid size " + std::to_string(width) + "x" + std::to_string(height));
    impl->width = width;
    impl->height = height;
    // The cast makes the product size_t, so that a size such as 40000x40000 (6.4e9 bytes) does not
    // overflow int; a zero width or height gives an empty vector.
    impl->data.assign(static_cast<size_t>(width) * height * 4, 0);
    impl->pixels = impl->data.data();
}

CL_PixelBuffer::CL_PixelBuffer(const CL_String8& filename)
{
    // An unknown type is refused before the file is touched.
    cl_detail::check_image_extension(filename);
    // The size limit is checked before the file is read.
    const std::string bytes = cl_detail::read_regular_file(
        filename, "image file", {uint64_t(cl_detail::max_image_file_size), cl_detail::max_image_file_size_why});
    cl_detail::DecodedImage decoded = cl_detail::read_image(bytes.data(), bytes.size(), filename);
    // The Impl is created only after decoding succeeded, so a bad file throws with impl still
    // empty.
    impl = std::make_shared<Impl>();
    impl->width = decoded.width;
    impl->height = decoded.height;
    // Takes the decoded pixels over rather than copying them.
    impl->data = std::move(decoded.pixels);
    impl->pixels = impl->data.data();
}

int CL_PixelBuffer::get_width() const
{
    return cl_detail::checked_impl(impl, "CL_PixelBuffer::get_width").width;
}

int CL_PixelBuffer::get_height() const
{
    return cl_detail::checked_impl(impl, "CL_PixelBuffer::get_height").height;
}

int CL_PixelBuffer::get_pitch() const
{
    return cl_detail::checked_impl(impl, "CL_PixelBuffer::get_pitch").width * 4;
}

uint8_t* CL_PixelBuffer::get_data()
{
    return cl_detail::checked_impl(impl, "CL_PixelBuffer::get_data").pixels;
}

const uint8_t* CL_PixelBuffer::get_data() const
{
    return cl_detail::checked_impl(impl, "CL_PixelBuffer::get_data").pixels;
}

uint8_t CL_PixelBuffer::get_alpha(int x, int y) const
{
    const Impl& image = cl_detail::checked_impl(impl, "CL_PixelBuffer::get_alpha");
    // Pixel (x, y) starts at byte (y * width + x) * 4, and alpha is its fourth byte: in a 10-wide
    // image, (2, 1) gives byte 51.
    return image.pixels[(y * image.width + x) * 4 + 3];
}

CL_PixelBuffer CL_PixelBuffer::copy(const CL_Rect& rect) const
{
    const Impl& image = cl_detail::checked_impl(impl, "CL_PixelBuffer::copy");
    // right and bottom are exclusive, so right may equal the width; an empty rectangle is accepted
    // and yields a 0-sized image.
    if (rect.left < 0 || rect.top < 0 || rect.right > image.width || rect.bottom > image.height ||
        rect.right < rect.left || rect.bottom < rect.top)
        throw CL_Exception("CL_PixelBuffer::copy: rectangle (" + std::to_string(rect.left) + "," +
                           std::to_string(rect.top) + ")-(" + std::to_string(rect.right) + "," +
                           std::to_string(rect.bottom) + ") lies outside the image of " + std::to_string(image.width) +
                           "x" + std::to_string(image.height));
    // Copied row by row, since the source rows are the full image width apart: with left 2, top 1
    // and width 3 in a 10-wide image, row 0 starts at byte 48 and 12 bytes are copied.
    CL_PixelBuffer out(rect.get_width(), rect.get_height());
    for (int y = 0; y < rect.get_height(); ++y)
        std::memcpy(out.get_data() + static_cast<size_t>(y) * out.get_pitch(),
                    get_data() + (static_cast<size_t>(rect.top + y) * get_width() + rect.left) * 4,
                    static_cast<size_t>(rect.get_width()) * 4);
    return out;
}
