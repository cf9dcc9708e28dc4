// libFuzzer target: arbitrary pixels. The first byte picks the mode:
// even: two collision outlines built from small images the bytes describe,
// placed and turned as the bytes say, then collided both ways;
// odd: the rest of the bytes as an image file for the image reader (a
// picture or a CL_Exception), under a name whose extension bits 1 and 2 of
// that byte pick (1: .png, 3: .jpg, 5: .jpeg, 7: .PNG; see image_input.h),
// so the extension picks the decoder as it does for a file.
//
// Outline input, after the mode byte, every missing byte read as 0:
//   per outline (11 bytes): width % 65, height % 65, alpha limit,
//     accuracy (bits 0-6, % 5) and get_insides (bit 7), alignment (% 9),
//     x as signed whole and 1/256 fraction, y likewise,
//     angle in 1/64 degree (signed, little-endian);
//   then 3 bytes: a shift (% 32) and a signed x and y, moving both outlines
//     by (x, y) * 2^shift, to try coordinates far from the origin;
//   then the alpha values of the first image, row by row, then the second's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cl/angle.h"
#include "cl/collision_outline.h"
#include "cl/exception.h"
#include "cl/pixel_buffer.h"
#include "image_input.h"

namespace {

// The input read front to back; past its end every byte is 0.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    int next_signed() { return static_cast<int8_t>(next()); }
    // A signed whole byte, then a fraction byte in 1/256.
    double next_fixed()
    {
        const int whole = next_signed();
        return whole + next() / 256.0;
    }
};

struct Shape {
    int width, height, alpha_limit;
    CL_OutlineAccuracy accuracy;
    bool get_insides;
    CL_Origin alignment;
    float x, y, degrees;
};

Shape read_shape(Bytes& in)
{
    Shape s{};
    s.width = in.next() % 65;
    s.height = in.next() % 65;
    s.alpha_limit = in.next();
    const uint8_t accuracy = in.next();
    s.accuracy = static_cast<CL_OutlineAccuracy>((accuracy & 0x7f) % 5);
    s.get_insides = accuracy & 0x80;
    s.alignment = static_cast<CL_Origin>(in.next() % 9);
    s.x = static_cast<float>(in.next_fixed());
    s.y = static_cast<float>(in.next_fixed());
    const int low = in.next();
    s.degrees = static_cast<float>(static_cast<int16_t>(low | in.next() << 8) / 64.0);
    return s;
}

CL_PixelBuffer read_image(Bytes& in, const Shape& s)
{
    CL_PixelBuffer image(s.width, s.height);
    uint8_t* p = image.get_data();
    for (int i = 0; i < s.width * s.height; ++i) p[i * 4 + 3] = in.next();
    return image;
}

CL_CollisionOutline place(const CL_PixelBuffer& image, const Shape& s, double far_x, double far_y)
{
    CL_CollisionOutline outline(image, s.alpha_limit, s.accuracy, s.get_insides);
    outline.set_alignment(s.alignment);
    outline.set_translation(static_cast<float>(s.x + far_x), static_cast<float>(s.y + far_y));
    outline.set_angle(CL_Angle::from_degrees(s.degrees));
    return outline;
}

void collide_outlines(Bytes in)
{
    const Shape sa = read_shape(in);
    const Shape sb = read_shape(in);
    const double scale = static_cast<double>(uint64_t(1) << (in.next() % 32));
    const double far_x = in.next_signed() * scale;
    const double far_y = in.next_signed() * scale;
    const CL_PixelBuffer ia = read_image(in, sa);
    const CL_PixelBuffer ib = read_image(in, sb);
    CL_CollisionOutline a = place(ia, sa, far_x, far_y);
    CL_CollisionOutline b = place(ib, sb, far_x, far_y);
    a.collide(b);
    b.collide(a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    try {
        if (!fuzz_input::is_image_input(data, size)) {
            collide_outlines(Bytes{data + 1, size - 1});
        } else {
            const cl_detail::DecodedImage image = fuzz_input::read_image_input(data, size);
            // CL_PixelBuffer takes the pixels over as they are: there must
            // be as many as the picture's size says.
            if (image.width < 0 || image.height < 0 ||
                image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
                std::abort();
        }
    } catch (const CL_Exception&) {
    }
    return 0;
}
