// The picture: read back from the window and compared with what the same
// fonts and textures draw on their own.
#include <array>
#include <cstdlib>

#include "world_fixture.h"

namespace {

using Rgb = std::array<int, 3>;

const Rgb sky = {0x20, 0x30, 0x60};
const Rgb lower_sky = {0x30, 0x48, 0x80};
const Rgb rock = {128, 128, 128};
const Rgb owl_sitting = {0, 192, 0};
const Rgb owl_flying = {255, 128, 0};
const Rgb crash_mark = {255, 0, 0};

Rgb pixel(const CL_PixelBuffer& image, int x, int y)
{
    const uint8_t* p = image.get_data() + (y * image.get_width() + x) * 4;
    return {p[0], p[1], p[2]};
}

// How many pixels of rect differ between two pictures by more than SDL's
// blending may round an anti-aliased edge (its vector blitters round a level
// or two differently depending on where the rows lie in memory).
int differing_pixels(const CL_PixelBuffer& a, const CL_PixelBuffer& b, const CL_Rect& rect)
{
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const Rgb pa = pixel(a, x, y), pb = pixel(b, x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(pa[c] - pb[c]) > 2) {
                    ++n;
                    break;
                }
        }
    return n;
}

// How many pixels of rect have exactly the colour.
int pixels_of(const CL_PixelBuffer& image, const CL_Rect& rect, const Rgb& colour)
{
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (pixel(image, x, y) == colour) ++n;
    return n;
}

const CL_Rect hud_area(0, 0, 400, 40);
const CL_Rect ready_area(80, 230, 470, 320);
const CL_Rect end_area(470, 230, 800, 320);

class DrawTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        start(test_level("open"));
    }

    // The background alone with the given texts drawn over it by the world's fonts.
    CL_PixelBuffer reference(const std::string& hud, const std::string& message, int x)
    {
        CL_GraphicContext& gc = world->gc;
        gc.set_texture(0, world->background);
        CL_Draw::texture(gc, CL_Rectf(0, 0, 1024, 768));
        gc.reset_texture(0);
        if (!hud.empty()) world->font_small.draw_text(gc, 20, 20, hud);
        if (!message.empty()) world->font_large.draw_text(gc, x, 300, message);
        return cl_test::read_pixels(window);
    }

    CL_PixelBuffer draw_frame()
    {
        world->draw();
        return cl_test::read_pixels(window);
    }

    void save(const CL_PixelBuffer& image, const std::string& name)
    {
        static const std::string folder = temp_dir("game_draw");
        cl_test::save_png(image, folder + "/" + name + ".png");
    }
};

TEST_F(DrawTest, TheFirstFrameShowsTheOwlAtRestAndBothTexts)
{
    CL_PixelBuffer first = cl_test::read_pixels(window);
    save(first, "first_frame");

    // The sitting owl, exactly at (30, 622).
    EXPECT_EQ(pixels_of(first, CL_Rect(30, 622, 62, 654), owl_sitting), 32 * 32);
    EXPECT_NE(pixel(first, 29, 622), owl_sitting);
    EXPECT_NE(pixel(first, 62, 653), owl_sitting);
    EXPECT_NE(pixel(first, 30, 654), owl_sitting);
    // The background stretched over the whole window, the obstacle layer over it.
    EXPECT_EQ(pixel(first, 0, 0), sky);
    EXPECT_EQ(pixel(first, 1023, 300), sky);
    EXPECT_EQ(pixel(first, 500, 500), lower_sky);
    EXPECT_EQ(pixel(first, 650, 150), rock);
    EXPECT_EQ(pixel(first, 1023, 767), rock);

    CL_PixelBuffer want = reference("Federpower: 1000", "Fly to the nest!", 100);
    save(want, "first_frame_reference");
    EXPECT_EQ(differing_pixels(first, want, hud_area), 0);
    EXPECT_EQ(differing_pixels(first, want, ready_area), 0);
    EXPECT_EQ(differing_pixels(first, want, end_area), 0);
    // The comparison can tell the texts apart.
    CL_PixelBuffer other = reference("Federpower: 999", "", 0);
    EXPECT_GT(differing_pixels(first, other, hud_area), 0);
    EXPECT_GT(differing_pixels(first, other, ready_area), 0);
}

TEST_F(DrawTest, TheMessageFollowsTheStateAndTheLineTheFederpower)
{
    struct Case {
        int state;
        float federpower;
        const char* hud;
        const char* message;
        int x;
    };
    const Case cases[] = {
        {state_ready, 1000, "Federpower: 1000", "Fly to the nest!", 100},
        {state_flying, 999, "Federpower: 999", "", 0},
        {state_won, 17, "Federpower: 17", "You win!", 480},
        {state_lost, 0, "Federpower: 0", "Game over!", 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hud);
        game_state = c.state;
        federpower = c.federpower;
        CL_PixelBuffer got = draw_frame();
        save(got, "state_" + std::to_string(c.state));
        CL_PixelBuffer want = reference(c.hud, c.message, c.x);
        EXPECT_EQ(differing_pixels(got, want, hud_area), 0);
        EXPECT_EQ(differing_pixels(got, want, ready_area), 0);
        EXPECT_EQ(differing_pixels(got, want, end_area), 0);
    }
}

TEST_F(DrawTest, TheObstacleLayerCoversTheOwlAndTheCrashMarkCoversTheOwl)
{
    world->owl->flying = true;
    place_owl(620, 120);
    CL_PixelBuffer hidden = draw_frame();
    EXPECT_EQ(pixels_of(hidden, CL_Rect(620, 120, 652, 152), rock), 32 * 32);

    place_owl(300, 300);
    CL_PixelBuffer flying = draw_frame();
    EXPECT_EQ(pixels_of(flying, CL_Rect(300, 300, 332, 332), owl_flying), 32 * 32);

    world->owl->crashed = true;
    CL_PixelBuffer crashed = draw_frame();
    save(crashed, "crashed");
    EXPECT_EQ(pixel(crashed, 316, 316), crash_mark);
    EXPECT_EQ(pixel(crashed, 316, 302), owl_flying);

    // After a landing the sitting owl is drawn where the owl stands.
    world->owl->flying = false;
    world->owl->crashed = false;
    CL_PixelBuffer landed = draw_frame();
    EXPECT_EQ(pixels_of(landed, CL_Rect(300, 300, 332, 332), owl_sitting), 32 * 32);
}

} // namespace
