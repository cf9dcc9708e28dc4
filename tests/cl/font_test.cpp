#include "cl/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cl/draw.h"
#include "cl/exception.h"
#include "cl/texture.h"
#include "support/test_support.h"
#include "window_fixture.h"

namespace {

class FontTest : public WindowTest {
protected:
    void SetUp() override { open_window(400, 120); }
    CL_PixelBuffer picture(CL_Font& font, int x, int y, const std::string& text,
                           const CL_Colorf& colour = CL_Colorf::white)
    {
        CL_GraphicContext& gc = window.get_gc();
        CL_Texture black(gc, solid_image(4, 4, 0x000000FF));
        gc.set_texture(0, black);
        CL_Draw::texture(gc, CL_Rectf(0, 0, float(gc.get_width()), float(gc.get_height())));
        gc.reset_texture(0);
        font.draw_text(gc, x, y, text, colour);
        return cl_test::read_pixels(window);
    }
    // Rows [top, bottom] that hold a lit pixel, or {-1, -1}.
    static std::pair<int, int> lit_rows(const CL_PixelBuffer& p, int x0 = 0, int x1 = 1 << 20)
    {
        int top = -1, bottom = -1;
        for (int y = 0; y < p.get_height(); ++y)
            for (int x = x0; x < std::min(x1, p.get_width()); ++x)
                if (pixel(p, x, y) != 0x000000FF) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        return {top, bottom};
    }
};

} // namespace

TEST_F(FontTest, ArialIsTheMetricCompatibleFace)
{
    CL_Font font(window.get_gc(), "Arial", 25);
    EXPECT_NE(font.get_file().find("LiberationSans"), std::string::npos) << font.get_file();
    EXPECT_THROW(CL_Font(window.get_gc(), "NoSuchFontFamily", 25), CL_Exception);
}

TEST_F(FontTest, TextStandsOnTheBaseline)
{
    CL_Font font(window.get_gc(), "Arial", 25);
    const CL_PixelBuffer p = picture(font, 20, 20, "Federpower: 1000");
    cl_test::save_png(p, temp_dir("font") + "/federpower.png");
    // "Fede" (x < 60) and "1000" (the last 40 columns) stand on the baseline;
    // only the descender of "p" goes below it.
    const auto [top, bottom] = lit_rows(p, 0, 60);
    EXPECT_EQ(bottom, 19);
    EXPECT_GE(top, 1);
    EXPECT_LE(top, 5);
    int right = 0;
    for (int x = 0; x < p.get_width(); ++x)
        if (lit_rows(p, x, x + 1).first >= 0) right = x;
    EXPECT_EQ(lit_rows(p, right - 40, right + 1).second, 19);
    const int descender_bottom = lit_rows(p).second;
    EXPECT_GT(descender_bottom, 20);
    EXPECT_LE(descender_bottom, 26);
    EXPECT_EQ(pixel(p, 10, 10), 0x000000FFu); // nothing left of x
}

TEST_F(FontTest, HeightIsTheLineSpacing)
{
    // Taller text for the larger height, placed on the same baseline.
    CL_Font small(window.get_gc(), "Arial", 25);
    CL_Font large(window.get_gc(), "Arial", 50);
    const auto small_rows = lit_rows(picture(small, 10, 80, "H"));
    const auto large_rows = lit_rows(picture(large, 10, 80, "H"));
    EXPECT_EQ(small_rows.second, 79);
    EXPECT_EQ(large_rows.second, 79);
    const int small_h = small_rows.second - small_rows.first + 1;
    const int large_h = large_rows.second - large_rows.first + 1;
    EXPECT_NEAR(large_h, 2 * small_h, 2);
    EXPECT_NEAR(small_h, 16, 2); // cap height of Liberation Sans is 0.716 em, line spacing 1.149 em
}

TEST_F(FontTest, ColourAndCacheGiveTheSameTextAgain)
{
    CL_Font font(window.get_gc(), "Arial", 25);
    const CL_PixelBuffer first = picture(font, 20, 40, "Federpower: 999");
    // Many other texts in between push it out of the cache; it must come back the same.
    for (int i = 0; i < 100; ++i) picture(font, 20, 40, std::to_string(i));
    const CL_PixelBuffer again = picture(font, 20, 40, "Federpower: 999");
    ASSERT_EQ(first.get_width(), again.get_width());
    EXPECT_EQ(0, memcmp(first.get_data(), again.get_data(), size_t(first.get_pitch()) * first.get_height()));

    const CL_PixelBuffer red = picture(font, 20, 40, "I", CL_Colorf(1, 0, 0, 1));
    bool found_red = false;
    for (int y = 0; y < red.get_height(); ++y)
        for (int x = 0; x < red.get_width(); ++x) {
            const uint32_t c = pixel(red, x, y);
            EXPECT_EQ(c & 0x00FFFF00u, 0u);
            found_red |= c == 0xFF0000FF;
        }
    EXPECT_TRUE(found_red);
    // Empty text draws nothing and is no error.
    const CL_PixelBuffer empty = picture(font, 20, 40, "");
    EXPECT_EQ(lit_rows(empty).first, -1);
}
