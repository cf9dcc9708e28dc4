#pragma once
// The image mode of fuzz_pixels, shared by the fuzz target and the cl tests
// that replay its seeds, so that both make the very same call. No SDL here.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cl/detail/image_reader.h"

namespace fuzz_input {

// True when the first byte of a fuzz_pixels input is odd: the rest is an
// image file. Never throws.
inline bool is_image_input(const std::uint8_t* data, std::size_t size)
{
    return size > 0 && data[0] % 2 == 1;
}

// The name an image input is read under, which the layer takes the decoder
// from: bits 1 and 2 of the mode byte pick fuzz-input.png, .jpg, .jpeg or
// .PNG. Never throws.
inline std::string image_input_name(std::uint8_t mode)
{
    static const char* const names[] = {"fuzz-input.png", "fuzz-input.jpg", "fuzz-input.jpeg", "fuzz-input.PNG"};
    return names[(mode >> 1) & 3];
}

// Decodes the bytes after the mode byte of an image input (size > 0) with
// cl_detail::read_image under image_input_name; throws its CL_Exception
// when the content does not match the extension or does not decode.
inline cl_detail::DecodedImage read_image_input(const std::uint8_t* data, std::size_t size)
{
    return cl_detail::read_image(data + 1, size - 1, image_input_name(data[0]));
}

} // namespace fuzz_input
