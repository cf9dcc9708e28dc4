/*
 * Tests for drawing a bound texture into a window's graphic context and for reading back the
 * presented pixels, together with the per-channel colour conversion that drawing uses. Each window
 * test binds a texture to unit 0 with set_texture, calls CL_Draw::texture over a rectangle, and
 * reads the window through cl_test::read_pixels to check RGBA values at chosen points. Binding
 * must come before drawing: with nothing bound, after reset_texture, or on an empty context,
 * drawing throws CL_Exception. The quadrants helper gives each quarter of an image its own colour,
 * so placement and scaling show up pixel by pixel.
 */
#include "cl/draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "cl/detail/color_channel.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"
#include "cl/texture.h"
#include "support/test_support.h"
#include "window_fixture.h"

namespace {

// Four quadrants of distinct colours, so a misplaced or mis-scaled copy shows.
CL_PixelBuffer quadrants(int width, int height)
{
    CL_PixelBuffer image(width, height);
    const uint32_t colours[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Index is (bottom half) * 2 + (right half), so top-left takes the first colour and
            // bottom-right the fourth; for width 800, x = 400 is the first column of the right
            // half.
            const uint32_t c = colours[(y >= height / 2) * 2 + (x >= width / 2)];
            // The offset treats each row as exactly width * 4 bytes, with four bytes per pixel.
            uint8_t* p = image.get_data() + (y * width + x) * 4;
            // The 32-bit value is stored high byte first, so p[0] gets its top byte and p[3] its
            // lowest.
            p[0] = uint8_t(c >> 24), p[1] = uint8_t(c >> 16), p[2] = uint8_t(c >> 8), p[3] = uint8_t(c);
        }
    return image;
}

// One colour channel as drawing, sprites and fonts hand it to the renderer:
// clamped to 0..1, rounded to the nearest step, NaN as 0.
TEST(ColorChannel, ClampsAndRounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, int> cases[] = {
        {0.0f, 0},  {-0.0f, 0},  {-0.5f, 0},  {-inf, 0},    {nan, 0},    {1.0f, 255},   {1.5f, 255},
        {inf, 255}, {0.5f, 128}, {0.4f, 102}, {0.0019f, 0}, {0.002f, 1}, {0.998f, 254}, {0.9981f, 255},
    };
    // The cases trace value * 255 rounded to the nearest step: 0.4 gives 102.0, hence 102; 0.002
    // gives 0.51, hence 1, while 0.0019 gives 0.48, hence 0; 0.998 gives 254.49, hence 254, and
    // 0.9981 gives 254.52, hence 255.
    for (const auto& [given, expected] : cases) EXPECT_EQ(int(cl_detail::color_channel(given)), expected) << given;
}

TEST_F(WindowTest, DrawTextureStretchesOverTheWholeWindow)
{
    // Opens a 1024x768 window in place of the fixture's, so the stretch is not 1:1.
    open_window(1024, 768);
    CL_GraphicContext& gc = window.get_gc();
    ASSERT_EQ(gc.get_width(), 1024);
    ASSERT_EQ(gc.get_height(), 768);
    EXPECT_EQ(window.get_viewport(), CL_Rect(0, 0, 1024, 768));
    CL_Texture texture(gc, quadrants(800, 600));
    EXPECT_EQ(texture.get_width(), 800);
    EXPECT_EQ(texture.get_height(), 600);
    gc.set_texture(0, texture);
    CL_Draw::texture(gc, CL_Rectf(0, 0, 1024, 768));
    // Unbinds before flip(0), which presents without frame pacing.
    gc.reset_texture(0);
    window.flip(0);

    const CL_PixelBuffer shot = cl_test::read_pixels(window);
    // Only written for inspection; the test never reads the file back.
    cl_test::save_png(shot, temp_dir("core-draw") + "/stretched.png");
    // Scale is 1024/800 = 768/600 = 1.28, so the texture's quadrant edge at 400, 300 lands at 512,
    // 384; the probes at 511/512 and 383/384 straddle that edge, and the corners check that
    // nothing is cut off.
    struct Probe {
        int x, y;
        uint32_t rgba;
    } probes[] = {
        {0, 0, 0xFF0000FF},     {1023, 0, 0x00FF00FF},  {0, 767, 0x0000FFFF},   {1023, 767, 0xFFFFFFFF},
        {511, 383, 0xFF0000FF}, {512, 383, 0x00FF00FF}, {511, 384, 0x0000FFFF}, {512, 384, 0xFFFFFFFF},
    };
    for (const auto& p : probes) EXPECT_EQ(pixel(shot, p.x, p.y), p.rgba) << p.x << "," << p.y;
}

TEST_F(WindowTest, DrawTextureTintsAndTakesThePartAsked)
{
    CL_GraphicContext& gc = window.get_gc();
    CL_Texture texture(gc, quadrants(8, 8));
    gc.set_texture(0, texture);
    // The whole 64x48 window gets the 8x8 image with the green channel multiplied by 0.5.
    CL_Draw::texture(gc, CL_Rectf(0, 0, 64, 48), CL_Colorf(1.0f, 0.5f, 1.0f));
    // Only the white bottom-right quadrant, drawn into the top-left corner.
    CL_Draw::texture(gc, CL_Rectf(0, 0, 10, 10), CL_Colorf::white, CL_Rectf(0.5f, 0.5f, 1.0f, 1.0f));
    const CL_PixelBuffer shot = cl_test::read_pixels(window);
    EXPECT_EQ(pixel(shot, 5, 5), 0xFFFFFFFFu);
    // The bottom-right of the first draw stays opaque; its green is 255 * 0.5 = 127.5, so 128 is
    // allowed one step either way.
    EXPECT_EQ(pixel(shot, 63, 47) >> 24, 0xFFu);
    EXPECT_NEAR(int(pixel(shot, 63, 47) >> 16 & 0xFF), 128, 1); // green halved
    // At (20, 20) the point lies in the first draw's top-left quadrant (x < 32, y < 24) but
    // outside the 10x10 overdraw.
    EXPECT_EQ(pixel(shot, 20, 20), 0xFF0000FFu);                // red has no green to halve
}

TEST_F(WindowTest, DrawTextureBlendsByAlpha)
{
    CL_GraphicContext& gc = window.get_gc();
    gc.set_texture(0, CL_Texture(gc, solid_image(4, 4, 0x000000FF)));
    CL_Draw::texture(gc, CL_Rectf(0, 0, 64, 48));
    // An alpha byte of 0x80 (128 of 255) over the opaque base must blend to about half.
    gc.set_texture(0, CL_Texture(gc, solid_image(4, 4, 0xFFFFFF80)));
    CL_Draw::texture(gc, CL_Rectf(0, 0, 64, 48));
    gc.set_texture(0, CL_Texture(gc, solid_image(4, 4, 0xFFFFFFFF)));
    // A tint alpha of 0 must leave the left half untouched, so x = 10 and x = 50 match.
    CL_Draw::texture(gc, CL_Rectf(0, 0, 32, 48), CL_Colorf(1, 1, 1, 0));
    const CL_PixelBuffer shot = cl_test::read_pixels(window);
    for (int x : {10, 50}) EXPECT_NEAR(int(pixel(shot, x, 10) >> 24), 128, 2) << x;
}

TEST_F(WindowTest, DrawTextureBlendsAnOpaqueImageByTheTintsAlpha)
{
    CL_GraphicContext& gc = window.get_gc();
    gc.set_texture(0, CL_Texture(gc, solid_image(4, 4, 0x000000FF)));
    CL_Draw::texture(gc, CL_Rectf(0, 0, 64, 48));
    // A texture resource of an all-opaque picture is kept unblended for speed.
    CL_ResourceManager resources(test_data("resources/resources.xml"));
    CL_Texture white(gc, "upper", &resources);
    gc.set_texture(0, white);
    CL_Draw::texture(gc, CL_Rectf(0, 0, 32, 48), CL_Colorf(1, 1, 1, 0.5f));
    CL_Draw::texture(gc, CL_Rectf(32, 0, 64, 48));
    const CL_PixelBuffer shot = cl_test::read_pixels(window);
    // Even the unblended opaque resource must blend when the tint's alpha is 0.5.
    EXPECT_NEAR(int(pixel(shot, 10, 10) >> 24), 128, 2);
    // Drawn without a tint, the same texture covers the right half fully.
    EXPECT_EQ(pixel(shot, 50, 10), 0xFFFFFFFFu);
}

TEST_F(WindowTest, DrawingWithNothingBoundThrows)
{
    CL_GraphicContext& gc = window.get_gc();
    EXPECT_THROW(CL_Draw::texture(gc, CL_Rectf(0, 0, 10, 10)), CL_Exception);
    gc.set_texture(0, CL_Texture(gc, solid_image(2, 2, 0xFFFFFFFF)));
    EXPECT_NO_THROW(CL_Draw::texture(gc, CL_Rectf(0, 0, 10, 10)));
    gc.reset_texture(0);
    EXPECT_THROW(CL_Draw::texture(gc, CL_Rectf(0, 0, 10, 10)), CL_Exception);
    CL_GraphicContext empty;
    EXPECT_THROW(CL_Draw::texture(empty, CL_Rectf(0, 0, 10, 10)), CL_Exception);
    // An empty context refuses set_texture before looking at the (also empty) texture.
    EXPECT_THROW(empty.set_texture(0, CL_Texture()), CL_Exception);
}

TEST_F(WindowTest, ReadPixelsShowsWhatWasPresented)
{
    CL_GraphicContext& gc = window.get_gc();
    gc.set_texture(0, CL_Texture(gc, solid_image(1, 1, 0x336699FF)));
    CL_Draw::texture(gc, CL_Rectf(0, 0, 64, 48));
    // After a second flip with no drawing in between, the colour must still be read back.
    window.flip(0);
    window.flip(0);
    EXPECT_EQ(pixel(cl_test::read_pixels(window), 30, 30), 0x336699FFu);
}

} // namespace
