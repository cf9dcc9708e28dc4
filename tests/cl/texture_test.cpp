/*
 * Checks CL_Texture against a software-rendered window. A texture from a PNG keeps the file's size
 * and blends its pixels by their alpha. Missing or undecodable files throw with the path in the
 * message. A 0x0 image throws. A texture survives the closing of its window, but no new texture
 * can be made on that window's context.
 */
#include "cl/texture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "cl/draw.h"
#include "cl/exception.h"
#include "support/test_support.h"
#include "window_fixture.h"

namespace {

TEST_F(WindowTest, TextureFromFileKeepsSizeAndPixels)
{
    const std::string dir = temp_dir("core-texture");
    // Every pixel is red 0x10, green 0x20, blue 0x30 and alpha 0x40, so the blend result is easy
    // to predict.
    cl_test::save_png(solid_image(5, 3, 0x10203040), dir + "/small.png");
    CL_GraphicContext& gc = window.get_gc();
    CL_Texture texture(gc, dir + "/small.png");
    EXPECT_EQ(texture.get_width(), 5);
    EXPECT_EQ(texture.get_height(), 3);
    // Paints the whole 64x48 window black first.
    gc.set_texture(0, CL_Texture(gc, solid_image(1, 1, 0x000000FF)));
    CL_Draw::texture(gc, CL_Rectf(0, 0, 64, 48));
    // Puts opaque grey 200 under the texture's rectangle, so the translucent texture blends over a
    // known colour.
    gc.set_texture(0, CL_Texture(gc, solid_image(1, 1, 0xC8C8C8FF)));
    CL_Draw::texture(gc, CL_Rectf(0, 0, 5, 3), CL_Colorf::white);
    gc.set_texture(0, texture);
    CL_Draw::texture(gc, CL_Rectf(0, 0, 5, 3));
    // 0x40 alpha over grey 200: 200 + (0x10 - 200) * 64 / 255.
    const uint32_t p = pixel(cl_test::read_pixels(window), 2, 1);
    // Red: 200 + (16 - 200) * 64 / 255 = 200 - 46 = 154. Bits 8 to 15 of the 0xRRGGBBAA value hold
    // blue: 200 + (48 - 200) * 64 / 255 = 162. Each is allowed a difference of 2.
    EXPECT_NEAR(int(p >> 24), 200 + (0x10 - 200) * 64 / 255, 2);
    EXPECT_NEAR(int(p >> 8 & 0xFF), 200 + (0x30 - 200) * 64 / 255, 2);
}

TEST_F(WindowTest, BadTextureFilesThrowNamingTheFile)
{
    const std::string dir = temp_dir("core-texture-bad");
    std::ofstream(dir + "/broken.png") << "not a png";
    CL_GraphicContext& gc = window.get_gc();
    // A file that is absent and a file that is not a PNG must both put the full path in the
    // message.
    for (const std::string& name : {dir + "/missing.png", dir + "/broken.png"}) {
        try {
            CL_Texture texture(gc, name);
            ADD_FAILURE() << "no exception for " << name;
        } catch (const CL_Exception& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST_F(WindowTest, EmptyImageOrClosedWindowThrows)
{
    // A copy of the context is kept, so it can still be used after the window is replaced.
    CL_GraphicContext gc = window.get_gc();
    expect_cl_exception([&] { CL_Texture(gc, CL_PixelBuffer(0, 0)); }, {"CL_Texture: SDL_CreateTexture(0x0) failed"});
    CL_Texture survivor(gc, solid_image(2, 2, 0xFFFFFFFF));
    window = CL_DisplayWindow();
    // The texture outlives the window's renderer without a double free.
    EXPECT_EQ(survivor.get_width(), 2);
    // Making a texture on the closed window's context throws.
    EXPECT_THROW(CL_Texture(gc, solid_image(2, 2, 0xFFFFFFFF)), CL_Exception);
}

} // namespace
