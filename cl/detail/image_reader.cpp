#include "cl/detail/image_reader.h"

#include <csetjmp>
#include <cstdio>
// After <cstdio>: jpeglib.h uses FILE without including it.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "cl/exception.h"

namespace {

enum class ImageType { png, jpeg };

std::string lower_extension(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

ImageType type_of(const std::string& name)
{
    const std::string ext = lower_extension(name);
    if (ext == "png") return ImageType::png;
    if (ext == "jpg" || ext == "jpeg") return ImageType::jpeg;
    throw CL_Exception("Unknown image file type '" + ext + "': " + name);
}

const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool starts_with(const unsigned char* data, size_t size, const void* prefix, size_t length)
{
    return size >= length && std::memcmp(data, prefix, length) == 0;
}

bool is_png(const unsigned char* data, size_t size)
{
    return starts_with(data, size, png_signature, 8);
}
bool is_jpeg(const unsigned char* data, size_t size)
{
    return starts_with(data, size, "\xff\xd8\xff", 3);
}

// What the first bytes of a file look like, for the message that refuses it.
std::string describe_content(const unsigned char* data, size_t size)
{
    if (size == 0) return "empty";
    if (is_png(data, size)) return "a PNG image";
    if (is_jpeg(data, size)) return "a JPEG image";
    if (starts_with(data, size, "GIF87a", 6) || starts_with(data, size, "GIF89a", 6)) return "a GIF image";
    if (starts_with(data, size, "RIFF", 4) && size >= 12 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return "a WebP image";
    if (starts_with(data, size, "II*\0", 4) || starts_with(data, size, "MM\0*", 4)) return "a TIFF image";
    if (starts_with(data, size, "BM", 2)) return "a BMP image";
    const size_t head = std::min<size_t>(size, 64);
    if (std::all_of(data, data + head,
                    [](unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7f); }))
        return "text";
    std::string hex = "unknown data starting with";
    for (size_t i = 0; i < std::min<size_t>(size, 8); ++i) {
        static const char digits[] = "0123456789abcdef";
        hex += ' ';
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

// --- File size ---------------------------------------------------------------

// The bound on image files, max_image_file_size, holds the worst case of
// either format for a picture of max_image_pixels and sides up to
// max_image_side, plus 16 MiB for metadata (colour profile, Exif, text),
// whose size neither format bounds.
constexpr uint64_t image_side = uint64_t(cl_detail::max_image_side);
constexpr uint64_t image_pixels = uint64_t(cl_detail::max_image_pixels);
constexpr uint64_t metadata_room = uint64_t(16) << 20;

// PNG: every picture fits as 16-bit RGBA (8 bytes a pixel, the most of any
// layout) with one filter byte a row; interlaced (Adam7) the passes hold
// 15/8 of the height in rows plus at most 7, under 2 * 16384. Stored
// uncompressed, as deflate does with data it cannot shrink: 5 bytes a block
// of up to 65535, 6 for zlib's header and Adler-32. Split into IDAT chunks of
// 8 KiB, as libpng writes them, at 12 bytes a chunk; then the signature,
// IHDR and IEND.
constexpr uint64_t png_raw = image_pixels * 8 + 2 * image_side;
constexpr uint64_t png_zlib = 2 + png_raw + 5 * ((png_raw + 65534) / 65535) + 4;
constexpr uint64_t png_worst = 8 + 25 + png_zlib + 12 * ((png_zlib + 8191) / 8192) + 12;
static_assert(png_worst + metadata_room <= uint64_t(cl_detail::max_image_file_size));

// JPEG: at most 4 components (CMYK), each of at most the pixels padded to
// whole MCUs of up to 16x16, which adds at most 15 to each side (whose sum is
// largest at 16384 + 4096). libjpeg-turbo sizes its output buffer for 2
// bytes a sample plus 2048 for the headers (tjBufSize) as its worst case.
// Of the pictures tried, libjpeg made the largest file from random 0 and 255
// samples in CMYK at quality 100 with its standard tables: 1.83 bytes a
// sample.
constexpr uint64_t jpeg_samples = 4 * (image_pixels + 15 * (image_side + image_pixels / image_side) + 15 * 15);
constexpr uint64_t jpeg_worst = 2 * jpeg_samples + 2048;
static_assert(jpeg_worst + metadata_room <= uint64_t(cl_detail::max_image_file_size));

void check_declared_size(const std::string& name, uint64_t width, uint64_t height)
{
    using cl_detail::max_image_pixels;
    using cl_detail::max_image_side;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width > uint64_t(max_image_side) || height > uint64_t(max_image_side))
        throw CL_Exception("Image file " + name + " declares " + size + " pixels: more than the limit of " +
                           std::to_string(max_image_side) + " pixels a side");
    if (width * height > uint64_t(max_image_pixels))
        throw CL_Exception("Image file " + name + " declares " + size + " pixels (" + std::to_string(width * height) +
                           " in all): more than the limit of " + std::to_string(max_image_pixels) +
                           " pixels (256 MiB decoded)");
}

[[noreturn]] void decode_failed(const std::string& name, const std::string& reason, const std::string& warnings)
{
    throw CL_Exception("Unable to decode image file " + name + ": " + reason +
                       (warnings.empty() ? "" : " (after warnings: " + warnings + ")"));
}

// --- PNG ---------------------------------------------------------------------

// The bytes libpng reads, and what it reported. libpng is C: its errors come
// back here by longjmp, so nothing with a destructor may live in the frames
// they jump over.
struct PngState {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::string error;
    std::string warnings; // the first few, for the message
    int warning_count = 0;
};

// Enough warnings to see what went wrong; a file of many damaged chunks
// must not grow the message without end.
constexpr int warnings_kept = 4;

void png_on_error(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    try {
        state->error = message ? message : "unknown libpng error";
    } catch (...) {
    }
    png_longjmp(png, 1);
}

void png_on_warning(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    try {
        if (++state->warning_count > warnings_kept) return;
        if (!state->warnings.empty()) state->warnings += "; ";
        state->warnings += message ? message : "unknown libpng warning";
    } catch (...) {
    }
}

void png_read_bytes(png_structp png, png_bytep out, size_t length)
{
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (state->size - state->pos < length) png_error(png, "the file is truncated");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

// Reads the header and asks for 8-bit RGBA rows; false when libpng failed.
bool png_begin(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const int color_type = png_get_color_type(png, info);
    // The conversions SDL_image made when it read the pictures, so that their
    // pixels stayed the same without it: no gamma correction, 16-bit channels
    // cut to their high byte.
    png_set_expand(png);
    png_set_strip_16(png);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(color_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4)
        png_error(png, "unexpected pixel layout after conversion to RGBA");
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

// Decodes every row and the chunks after them; false when libpng failed.
bool png_finish(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

cl_detail::DecodedImage read_png(const unsigned char* data, size_t size, const std::string& name)
{
    // The size declared in IHDR, checked before libpng is even set up.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        auto be32 = [&](size_t at) {
            return uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 | uint64_t(data[at + 2]) << 8 |
                   uint64_t(data[at + 3]);
        };
        check_declared_size(name, be32(16), be32(20));
    }

    PngState state;
    state.data = data;
    state.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, png_on_error, png_on_warning);
    if (!png) throw CL_Exception("Unable to decode image file " + name + ": png_create_read_struct failed");
    png_infop info = png_create_info_struct(png);
    struct Release {
        png_structp& png;
        png_infop& info;
        ~Release() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    } release{png, info};
    if (!info) throw CL_Exception("Unable to decode image file " + name + ": png_create_info_struct failed");
    png_set_read_fn(png, &state, png_read_bytes);
    // A second line behind the check above.
    png_set_user_limits(png, png_uint_32(cl_detail::max_image_side), png_uint_32(cl_detail::max_image_side));

    png_uint_32 width = 0, height = 0;
    auto failed = [&] {
        if (state.warning_count > warnings_kept)
            state.warnings += "; " + std::to_string(state.warning_count - warnings_kept) + " more";
        decode_failed(name, state.error, state.warnings);
    };
    if (!png_begin(png, info, &width, &height)) failed();
    check_declared_size(name, width, height);
    cl_detail::DecodedImage image{int(width), int(height)};
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.pixels.data() + size_t(y) * width * 4;
    if (!png_finish(png, rows.data())) failed();
    return image;
}

// --- JPEG --------------------------------------------------------------------

// libjpeg's error manager with room for what it reported; errors come back
// by longjmp, as for libpng.
struct JpegErrors {
    jpeg_error_mgr manager; // first, so that libjpeg's pointer to it is one to this
    std::jmp_buf jump;
    char error[JMSG_LENGTH_MAX];
    char first_warning[JMSG_LENGTH_MAX];
    int warnings;
    bool truncated;
};

void jpeg_on_error(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->error);
    std::longjmp(errors->jump, 1);
}

void jpeg_on_message(j_common_ptr cinfo, int level)
{
    // Levels from 0 up are traces; below 0, warnings about damaged data.
    if (level >= 0) return;
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
    if (errors->warnings++ == 0) (*cinfo->err->format_message)(cinfo, errors->first_warning);
}

void jpeg_print_nothing(j_common_ptr) {}

// Reads the header; false when libjpeg failed.
bool jpeg_begin(jpeg_decompress_struct* cinfo, JpegErrors* errors, const unsigned char* data, size_t size)
{
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// Starts decoding, which checks the tables; false when libjpeg failed.
bool jpeg_start(jpeg_decompress_struct* cinfo, JpegErrors* errors)
{
    if (setjmp(errors->jump)) return false;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4 || cinfo->output_width != cinfo->image_width ||
        cinfo->output_height != cinfo->image_height)
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    return true;
}

// Decodes every row into rows; false when libjpeg failed.
bool jpeg_finish(jpeg_decompress_struct* cinfo, JpegErrors* errors, JSAMPARRAY rows)
{
    if (setjmp(errors->jump)) return false;
    while (cinfo->output_scanline < cinfo->output_height)
        jpeg_read_scanlines(cinfo, rows + cinfo->output_scanline, cinfo->output_height - cinfo->output_scanline);
    jpeg_finish_decompress(cinfo);
    return true;
}

// Four-channel JPEGs are CMYK, which Adobe's programs store inverted; made
// into opaque RGB in place.
void cmyk_to_rgba(uint8_t* pixels, size_t count, bool inverted)
{
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 4;
        const unsigned c = inverted ? p[0] : 255u - p[0], m = inverted ? p[1] : 255u - p[1],
                       y = inverted ? p[2] : 255u - p[2], k = inverted ? p[3] : 255u - p[3];
        p[0] = uint8_t((c * k + 127) / 255);
        p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((y * k + 127) / 255);
        p[3] = 255;
    }
}

cl_detail::DecodedImage read_jpeg(const unsigned char* data, size_t size, const std::string& name)
{
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_on_error;
    errors.manager.emit_message = jpeg_on_message;
    errors.manager.output_message = jpeg_print_nothing;
    struct Release {
        jpeg_decompress_struct& cinfo;
        ~Release() { jpeg_destroy_decompress(&cinfo); }
    } release{cinfo};
    auto failed = [&] { decode_failed(name, errors.error, errors.warnings ? errors.first_warning : ""); };

    if (!jpeg_begin(&cinfo, &errors, data, size)) failed();
    check_declared_size(name, cinfo.image_width, cinfo.image_height);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    if (!jpeg_start(&cinfo, &errors)) failed();

    cl_detail::DecodedImage image{int(cinfo.image_width), int(cinfo.image_height)};
    std::vector<JSAMPROW> rows(cinfo.image_height);
    for (JDIMENSION y = 0; y < cinfo.image_height; ++y)
        rows[y] = image.pixels.data() + size_t(y) * cinfo.image_width * 4;
    if (!jpeg_finish(&cinfo, &errors, rows.data())) failed();
    if (errors.truncated) decode_failed(name, "the file is truncated", errors.first_warning);
    if (cmyk) cmyk_to_rgba(image.pixels.data(), size_t(cinfo.image_width) * cinfo.image_height, cinfo.saw_Adobe_marker);
    return image;
}

} // namespace

namespace cl_detail {

void check_image_extension(const std::string& name)
{
    type_of(name);
}

DecodedImage read_image(const void* data, std::size_t size, const std::string& name)
{
    const ImageType type = type_of(name);
    const auto* bytes = static_cast<const unsigned char*>(data);
    const bool matches = type == ImageType::png ? is_png(bytes, size) : is_jpeg(bytes, size);
    // The extension picks the decoder: content of another kind is refused
    // rather than guessed.
    if (!matches)
        throw CL_Exception("Image file " + name + " has the extension '" + lower_extension(name) +
                           "' but its content is " + describe_content(bytes, size));
    return type == ImageType::png ? read_png(bytes, size, name) : read_jpeg(bytes, size, name);
}

} // namespace cl_detail
