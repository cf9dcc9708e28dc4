#include "cl/detail/image_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cl/exception.h"
#include "fuzz/image_input.h"
#include "image_bytes.h"
#include "support/test_support.h"

using namespace image_bytes;

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

cl_detail::DecodedImage decode(const std::string& bytes, const std::string& name)
{
    return cl_detail::read_image(bytes.data(), bytes.size(), name);
}

// The message of the CL_Exception that decoding throws, or "" when it loads.
std::string failure_of(const std::string& bytes, const std::string& name)
{
    try {
        decode(bytes, name);
    } catch (const CL_Exception& e) {
        return e.message;
    }
    return "";
}

// The pixels of an image as 0xRRGGBBAA, row by row.
std::vector<uint32_t> pixels_of(const cl_detail::DecodedImage& image)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < image.width * image.height; ++i) {
        const uint8_t* p = image.pixels.data() + i * 4;
        out.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
    return out;
}

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out += char(v);
    return out;
}

} // namespace

// Every PNG pixel layout comes out as straight RGBA, 8 bits a channel, with
// no gamma correction: 16-bit channels keep their high byte, grey spreads to
// r, g and b, and tRNS makes the named colour or palette entries transparent.
TEST(ImageReader, EveryPngLayoutDecodesToRgba)
{
    struct Case {
        const char* name;
        uint32_t width;
        int depth;
        int color_type;
        std::string row; // one row, without its filter byte
        std::string extra;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"grey, 1 bit", 3, 1, 0, bytes({0xa0}), "", {0xffffffff, 0x000000ff, 0xffffffff}},
        {"grey, 16 bits", 1, 16, 0, bytes({0x12, 0xff}), "", {0x121212ff}},
        {"grey with tRNS", 2, 8, 0, bytes({0x40, 0x41}), chunk("tRNS", bytes({0, 0x40})), {0x40404000, 0x414141ff}},
        {"grey and alpha", 1, 8, 4, bytes({0x40, 0x80}), "", {0x40404080}},
        {"RGB with tRNS",
         2,
         8,
         2,
         bytes({1, 2, 3, 1, 2, 4}),
         chunk("tRNS", bytes({0, 1, 0, 2, 0, 3})),
         {0x01020300, 0x010204ff}},
        {"RGB with gAMA", 1, 8, 2, bytes({0x80, 0x40, 0x20}), chunk("gAMA", be32(100000)), {0x804020ff}},
        {"RGBA, 16 bits", 1, 16, 6, bytes({0xab, 0, 0xcd, 0, 0xef, 0, 0x7f, 0xff}), "", {0xabcdef7f}},
        {"palette, 2 bits, tRNS for the first entry",
         3,
         2,
         3,
         bytes({0x18}),
         chunk("PLTE", bytes({10, 20, 30, 40, 50, 60, 70, 80, 90})) + chunk("tRNS", bytes({0x80})),
         {0x0a141e80, 0x28323cff, 0x46505aff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = png_file(c.width, 1, c.depth, c.color_type, '\0' + c.row, c.extra);
        const cl_detail::DecodedImage image = decode(file, "layout.png");
        EXPECT_EQ(image.width, int(c.width));
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(pixels_of(image), c.expected);
    }
}

// The limits hold from their very edge on, for the size a header declares,
// before any pixel data is looked at.
TEST(ImageReader, DeclaredSizesPastTheLimitsAreRefusedFromTheHeader)
{
    struct Case {
        uint32_t width, height;
        const char* limit; // in the message when refused, nullptr when within the limits
    };
    const Case cases[] = {
        {16384, 4096, nullptr},
        {4096, 16384, nullptr},
        {8192, 8192, nullptr},
        {16385, 1, "16384 pixels a side"},
        {1, 16385, "16384 pixels a side"},
        {8193, 8192, "67108864 pixels (256 MiB decoded)"},
        {16384, 16384, "67108864 pixels (256 MiB decoded)"},
        {40000, 40000, "16384 pixels a side"},
        {0xffffffff, 0xffffffff, "16384 pixels a side"},
    };
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        // Neither file has pixel data: within the limits they fail for that.
        for (const auto& [name, file] : {std::pair{std::string("big.png"), png_header(c.width, c.height)},
                                         std::pair{std::string("big.jpg"), jpeg_header(c.width, c.height)}}) {
            // JPEG cannot declare a side over 65535.
            if (name == "big.jpg" && (c.width > 65535 || c.height > 65535)) continue;
            SCOPED_TRACE(name);
            const std::string message = failure_of(file, name);
            EXPECT_NE(message.find(name), std::string::npos) << message;
            if (c.limit) {
                EXPECT_NE(message.find("declares " + size + " pixels"), std::string::npos) << message;
                EXPECT_NE(message.find(c.limit), std::string::npos) << message;
            } else {
                EXPECT_EQ(message.find("limit"), std::string::npos) << message;
            }
        }
    }
}

// The extension picks the decoder; content of another kind is refused with
// a message saying what it looks like.
TEST(ImageReader, ContentMustMatchTheExtension)
{
    const std::string png = read_file(test_data("resources/white.png"));
    const std::string jpeg = read_file(test_data("resources/photo.jpg"));
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> parts; // empty: it loads
    };
    const Case cases[] = {
        {"a.png", png, {}},
        {"a.PNG", png, {}},
        {"a.jpg", jpeg, {}},
        {"a.JPEG", jpeg, {}},
        {"a.png", jpeg, {"a.png", "extension 'png'", "a JPEG image"}},
        {"a.jpg", png, {"a.jpg", "extension 'jpg'", "a PNG image"}},
        {"a.png", "GIF89a\x01\x00\x01\x00", {"a.png", "a GIF image"}},
        {"a.jpeg", "<resources/>\n", {"a.jpeg", "extension 'jpeg'", "text"}},
        {"a.png", "", {"a.png", "empty"}},
        {"a.png", bytes({0, 1, 0xfe, 0xff}), {"a.png", "unknown data starting with 00 01 fe ff"}},
        {"a.gif", "GIF89a", {"Unknown image file type 'gif'", "a.gif"}},
        {"dir.png/a", png, {"Unknown image file type ''", "dir.png/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " holding " + c.content.substr(0, 4));
        if (c.parts.empty()) EXPECT_NO_THROW(decode(c.content, c.name));
        else expect_cl_exception([&] { decode(c.content, c.name); }, c.parts);
    }
}

// Damage found while decoding is reported with the decoder's own words,
// warnings before it included, and nothing goes to the terminal.
TEST(ImageReader, DecoderErrorsAndWarningsGoIntoTheMessage)
{
    std::string rows;
    for (int y = 0; y < 8; ++y) rows += '\0' + std::string(8 * 4, char(y * 30));
    const std::string good = png_file(8, 8, 8, 6, rows);
    // A text chunk whose checksum is wrong: libpng warns and drops it.
    std::string bad_text = chunk("tEXt", std::string("Comment\0hello", 13));
    bad_text.back() = char(bad_text.back() ^ 0x01);
    const std::string with_bad_text = good.substr(0, 33) + bad_text + good.substr(33);
    const std::string jpeg = read_file(test_data("resources/photo.jpg"));

    testing::internal::CaptureStderr();
    EXPECT_EQ(pixels_of(decode(with_bad_text, "warned.png")), pixels_of(decode(good, "good.png")));
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"truncated.png",
         with_bad_text.substr(0, with_bad_text.size() - 30),
         {"truncated.png", "truncated", "after warnings: tEXt: CRC error"}},
        {"many_warnings.png",
         good.substr(0, 33) +
             [&] {
                 std::string chunks;
                 for (int i = 0; i < 10; ++i) chunks += bad_text;
                 return chunks;
             }() +
             good.substr(33, 20),
         {"many_warnings.png", "truncated", "tEXt: CRC error; tEXt: CRC error", "; 6 more)"}},
        {"no_end.png", good.substr(0, good.size() - 12), {"no_end.png", "truncated"}},
        {"broken.png", good.substr(0, 33) + chunk("IDAT", "not deflate"), {"broken.png", "IDAT"}},
        {"truncated.jpg", jpeg.substr(0, jpeg.size() / 2), {"truncated.jpg", "truncated", "Premature end"}},
        {"header.jpg", jpeg_header(16, 16), {"header.jpg", "Quantization table"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_cl_exception([&] { decode(c.content, c.name); }, c.parts);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Four-channel JPEGs are CMYK, stored inverted by Adobe's programs.
TEST(ImageReader, CmykJpegComesOutInItsColours)
{
    const std::string file = test_data("resources/cmyk.jpg");
    const cl_detail::DecodedImage image = decode(read_file(file), file);
    ASSERT_EQ(image.width, 8);
    const uint8_t* p = image.pixels.data() + (4 * 8 + 4) * 4;
    EXPECT_NEAR(p[0], 0xc8, 6);
    EXPECT_NEAR(p[1], 0x32, 6);
    EXPECT_NEAR(p[2], 0x14, 6);
    EXPECT_EQ(p[3], 255);
}

// The image seeds of fuzz_pixels go through the very call the fuzz target
// makes and come out as their pictures: were the name it reads them under
// or its mode byte wrong, every image input would stop before a decoder.
TEST(ImageReader, FuzzImageSeedsDecodeToTheirPictures)
{
    struct Pixel {
        int x, y;
        uint32_t rgba; // 0xRRGGBBAA
        int tolerance; // per channel, for JPEG
    };
    struct Case {
        const char* file;
        int width, height;
        std::vector<Pixel> pixels;
    };
    // What tests/fuzz/make_corpus_pixels.py drew.
    const Case cases[] = {
        {"image_rgba.png", 3, 2, {{0, 0, 0xff00007f, 0}, {1, 1, 0x0000ffff, 0}, {2, 1, 0xff00007f, 0}}},
        {"image_grey.png", 2, 2, {{1, 0, 0x000000ff, 0}, {0, 1, 0xffffffff, 0}}},
        {"image_palette.png", 4, 1, {{0, 0, 0x999999ff, 0}, {3, 0, 0x999999ff, 0}}},
        {"image_palette_trns.PNG", 3, 1, {{0, 0, 0x00000000, 0}, {1, 0, 0x00ff00ff, 0}, {2, 0, 0x00000000, 0}}},
        {"image_interlaced_16bit.PNG",
         5,
         5,
         {{4, 0, 0xffff00ff, 0}, {3, 1, 0x102030ff, 0}, {4, 1, 0xbfbf20ff, 0}, {0, 4, 0x000080ff, 0}}},
        {"image.jpg", 4, 4, {{0, 0, 0xde0730ff, 4}, {3, 3, 0x1a00d3ff, 4}}},
        {"image_progressive_grey.jpeg", 8, 8, {{0, 0, 0xfefefeff, 2}, {7, 4, 0x6c6c6cff, 2}, {7, 7, 0x000000ff, 2}}},
        {"image_cmyk.jpg", 8, 8, {{0, 0, 0xc83214ff, 6}, {7, 7, 0xc83214ff, 6}}},
    };
    const std::filesystem::path seeds = std::filesystem::path(source_dir()) / "tests/fuzz/corpus_pixels";
    std::set<std::string> listed, names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        listed.insert(c.file);
        std::string input = read_file((seeds / c.file).string());
        const auto* data = reinterpret_cast<const uint8_t*>(input.data());
        ASSERT_TRUE(fuzz_input::is_image_input(data, input.size()));
        names.insert(fuzz_input::image_input_name(data[0]));
        try {
            const cl_detail::DecodedImage image = fuzz_input::read_image_input(data, input.size());
            ASSERT_EQ(image.width, c.width);
            ASSERT_EQ(image.height, c.height);
            for (const Pixel& px : c.pixels) {
                SCOPED_TRACE("pixel " + std::to_string(px.x) + "," + std::to_string(px.y));
                const uint8_t* p = image.pixels.data() + (px.y * c.width + px.x) * 4;
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_NEAR(p[channel], int(px.rgba >> (24 - 8 * channel) & 0xff), px.tolerance) << channel;
            }
        } catch (const CL_Exception& e) {
            ADD_FAILURE() << e.message;
        }
        // The other decoder's extension refuses the content, as a file's would.
        input[0] = char(input[0] ^ 2);
        expect_cl_exception([&] { fuzz_input::read_image_input(data, input.size()); },
                            {fuzz_input::image_input_name(data[0]), "but its content is"});
    }
    EXPECT_EQ(names.size(), 4u) << "the seeds use each name the mode byte can pick";
    // No image seed is left out of the table above.
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        const std::string input = read_file(entry.path().string());
        if (fuzz_input::is_image_input(reinterpret_cast<const uint8_t*>(input.data()), input.size())) {
            EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path() << " is not checked";
        }
    }
}
