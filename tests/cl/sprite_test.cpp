#include "cl/sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "cl/detail/animation.h"
#include "cl/draw.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"
#include "cl/texture.h"
#include "support/test_support.h"
#include "window_fixture.h"

namespace {

class SpriteTest : public WindowTest {
protected:
    void SetUp() override
    {
        open_window(128, 96);
        resources = CL_ResourceManager(test_data("resources/resources.xml"));
    }
    CL_Sprite sprite(const std::string& id) { return CL_Sprite(window.get_gc(), id, &resources); }
    // Paints the window black, draws, and reads the picture back.
    template <typename Draw>
    CL_PixelBuffer picture(Draw draw)
    {
        CL_GraphicContext& gc = window.get_gc();
        CL_Texture black(gc, solid_image(4, 4, 0x000000FF));
        gc.set_texture(0, black);
        CL_Draw::texture(gc, CL_Rectf(0, 0, float(gc.get_width()), float(gc.get_height())));
        gc.reset_texture(0);
        draw(gc);
        return cl_test::read_pixels(window);
    }
    CL_ResourceManager resources;
};

constexpr uint32_t black = 0x000000FF, red = 0xFF0000FF, blue = 0x0000FFFF;

} // namespace

// Each sprite plays its resource's frames by the rules the resource gives
// (tests/cl/animation_test.cpp tests the rules themselves): after every step
// of one sequence the sprite stands where an animation with those rules does.
TEST_F(SpriteTest, AnimatesByItsResourcesRules)
{
    using cl_detail::Animation;
    using cl_detail::OnFinish;
    struct Case {
        const char* id;
        Animation animation; // delays and rules as the resource gives them
    };
    const Case cases[] = {
        {"anim/grid", {.delays = {100, 200, 100, 100, 100}}},
        {"anim/once", {.delays = {100, 100, 100}, .rules = {.loop = false}}},
        {"anim/once_last", {.delays = {100, 100, 100}, .rules = {.loop = false, .on_finish = OnFinish::last_frame}}},
        {"anim/once_first", {.delays = {100, 100, 100}, .rules = {.loop = false, .on_finish = OnFinish::first_frame}}},
        {"anim/pingpong", {.delays = {100, 100, 100}, .rules = {.pingpong = true}}},
        {"anim/backward", {.delays = {100, 100, 100}, .rules = {.backward = true}}},
        // Default delay 60; "true" is not "yes", so it does not loop.
        {"anim/mixed", {.delays = {60, 60}, .rules = {.loop = false}}},
    };
    // A negative entry -n means set_delay(n).
    const int updates[] = {0, 50, 51, 101, -20, 0, 30, 150, 0, -100, 201, 101, 99, 1000, 0};
    for (const Case& c : cases) {
        CL_Sprite s = sprite(c.id);
        Animation want = c.animation;
        want.restart();
        std::string trace = c.id;
        EXPECT_EQ(s.get_frame_count(), want.frame_count()) << trace;
        for (int u : updates) {
            trace += " " + std::to_string(u);
            if (u < 0) {
                s.set_delay(-u);
                want.set_delay(-u);
            } else {
                EXPECT_EQ(s.update(u), u);
                want.update(u);
            }
            SCOPED_TRACE(trace);
            ASSERT_EQ(s.get_current_frame(), want.current);
            ASSERT_EQ(s.is_finished(), want.finished);
        }
    }
}

TEST_F(SpriteTest, DescriptionIsRead)
{
    CL_Sprite grid = sprite("anim/grid");
    EXPECT_EQ(grid.get_frame_count(), 5);
    EXPECT_TRUE(grid.is_looping());
    EXPECT_EQ(grid.get_frame_delay(0), 100);
    EXPECT_EQ(grid.get_frame_delay(1), 200);
    EXPECT_EQ(grid.get_width(), 16);
    EXPECT_THROW(grid.get_frame_delay(5), CL_Exception);
    grid.set_delay(700);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(grid.get_frame_delay(i), 700);
    EXPECT_FALSE(sprite("anim/once").is_looping());
    EXPECT_EQ(sprite("anim/mixed").get_frame_count(), 2);
    EXPECT_EQ(sprite("anim/mixed").get_frame_delay(1), 60);

    // A copy is the same sprite.
    CL_Sprite copy = grid;
    copy.update(701);
    EXPECT_EQ(grid.get_current_frame(), 1);
}

TEST_F(SpriteTest, SetAngleIsAbsoluteAndNormalised)
{
    CL_Sprite s = sprite("sprites/halves");
    const std::pair<float, float> cases[] = {{90, 90}, {450, 90}, {-90, 270}, {360, 0}, {-720, 0}, {0, 0}};
    for (auto [given, expected] : cases) {
        s.set_angle(CL_Angle::from_degrees(given));
        EXPECT_NEAR(s.get_angle().to_degrees(), expected, 1e-3) << given;
    }
    s.set_angle(CL_Angle::from_radians(3.14159265f));
    EXPECT_NEAR(s.get_angle().to_degrees(), 180, 1e-3);
}

TEST_F(SpriteTest, DefaultSpriteHasItsTopLeftAtThePoint)
{
    CL_Sprite s = sprite("sprites/halves");
    const CL_PixelBuffer p = picture([&](CL_GraphicContext& gc) { s.draw(gc, 10, 20); });
    EXPECT_EQ(pixel(p, 10, 20), red);
    EXPECT_EQ(pixel(p, 19, 29), red);
    EXPECT_EQ(pixel(p, 20, 20), blue);
    EXPECT_EQ(pixel(p, 29, 29), blue);
    EXPECT_EQ(pixel(p, 9, 20), black);
    EXPECT_EQ(pixel(p, 10, 19), black);
    EXPECT_EQ(pixel(p, 30, 29), black);
    EXPECT_EQ(pixel(p, 29, 30), black);
}

TEST_F(SpriteTest, AlignmentAndFrameOffsetMoveTheFrame)
{
    CL_Sprite centered = sprite("sprites/halves_centered");
    CL_PixelBuffer p = picture([&](CL_GraphicContext& gc) { centered.draw(gc, 50, 40); });
    EXPECT_EQ(pixel(p, 40, 35), red);
    EXPECT_EQ(pixel(p, 59, 44), blue);
    EXPECT_EQ(pixel(p, 39, 35), black);
    EXPECT_EQ(pixel(p, 40, 34), black);
    EXPECT_EQ(pixel(p, 60, 44), black);

    // Frame 1 of the grid sprite is offset by (3, -4) and is green.
    CL_Sprite grid = sprite("anim/grid");
    grid.update(101);
    p = picture([&](CL_GraphicContext& gc) { grid.draw(gc, 20, 20); });
    EXPECT_EQ(pixel(p, 23, 16), 0x00C800FFu);
    EXPECT_EQ(pixel(p, 38, 31), 0x00C800FFu);
    EXPECT_EQ(pixel(p, 22, 16), black);
    EXPECT_EQ(pixel(p, 23, 32), black);

    // bottom_right moved by (2, 1): the 8x8 white frame ends at (x+2, y+1).
    CL_Sprite mixed = sprite("anim/mixed");
    p = picture([&](CL_GraphicContext& gc) { mixed.draw(gc, 50, 50); });
    EXPECT_EQ(pixel(p, 44, 43), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(p, 51, 50), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(p, 52, 50), black);
    EXPECT_EQ(pixel(p, 43, 43), black);
}

TEST_F(SpriteTest, QuarterTurnIsClockwiseAboutTheCentre)
{
    CL_Sprite s = sprite("sprites/halves");
    s.set_angle(CL_Angle::from_degrees(90));
    // Unturned it would cover (40..59, 40..49) about the centre (50, 45).
    const CL_PixelBuffer p = picture([&](CL_GraphicContext& gc) { s.draw(gc, 40, 40); });
    cl_test::save_png(p, temp_dir("sprite-turn") + "/turn.png");
    EXPECT_EQ(pixel(p, 50, 37), red); // the left half now points up
    EXPECT_EQ(pixel(p, 47, 44), red);
    EXPECT_EQ(pixel(p, 50, 53), blue);
    EXPECT_EQ(pixel(p, 52, 46), blue);
    EXPECT_EQ(pixel(p, 42, 45), black); // inside the unturned frame, outside the turned one
    EXPECT_EQ(pixel(p, 57, 45), black);
    EXPECT_EQ(pixel(p, 50, 34), black);
    EXPECT_EQ(pixel(p, 50, 56), black);
}

TEST_F(SpriteTest, AlphaBlendsTheTexels)
{
    auto near = [](const CL_PixelBuffer& p, int x, int y, int r, int g, int b) {
        const uint8_t* px = p.get_data() + (y * p.get_width() + x) * 4;
        return std::abs(px[0] - r) <= 1 && std::abs(px[1] - g) <= 1 && std::abs(px[2] - b) <= 1;
    };
    CL_Sprite white = sprite("sprites/white");
    white.set_alpha(0.85f);
    EXPECT_FLOAT_EQ(white.get_alpha(), 0.85f);
    CL_Sprite disc = sprite("sprites/disc");
    CL_Sprite turned_disc = sprite("sprites/disc");
    turned_disc.set_angle(CL_Angle::from_degrees(180));
    const CL_PixelBuffer p = picture([&](CL_GraphicContext& gc) {
        white.draw(gc, 4, 4);
        disc.draw(gc, 20, 20);
        turned_disc.draw(gc, 60, 20);
    });
    EXPECT_TRUE(near(p, 4, 4, 217, 217, 217));
    EXPECT_TRUE(near(p, 11, 11, 217, 217, 217));
    EXPECT_EQ(pixel(p, 12, 12), black);
    // Alpha 128 of green over black, by either way of drawing.
    EXPECT_TRUE(near(p, 36, 36, 0, 128, 0));
    EXPECT_TRUE(near(p, 76, 36, 0, 128, 0));
    EXPECT_EQ(pixel(p, 21, 21), black);
    EXPECT_EQ(pixel(p, 61, 21), black);
}

TEST_F(SpriteTest, FinishedSpriteDrawsPerOnFinish)
{
    struct Case {
        const char* id;
        uint32_t colour; // at the frame's middle after finishing
    };
    const Case cases[] = {{"anim/once", black}, {"anim/once_last", 0x0000C8FF}, {"anim/once_first", 0xC80000FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CL_Sprite s = sprite(c.id);
        s.update(1000);
        ASSERT_TRUE(s.is_finished());
        const CL_PixelBuffer p = picture([&](CL_GraphicContext& gc) { s.draw(gc, 10, 10); });
        EXPECT_EQ(pixel(p, 18, 18), c.colour);
    }
}

TEST_F(SpriteTest, AnOriginOutOfRangeIsRefusedWhereItIsSet)
{
    CL_Sprite s = sprite("anim/grid");
    expect_cl_exception([&] { s.set_alignment(static_cast<CL_Origin>(9)); },
                        {"CL_Sprite::set_alignment: invalid origin 9"});
    // The sprite keeps drawing as before.
    EXPECT_NO_THROW(s.draw(window.get_gc(), 0, 0));
}

TEST_F(SpriteTest, EmptySpriteThrows)
{
    CL_Sprite s;
    EXPECT_TRUE(s.is_null());
    // The message names the call; an empty sprite has no frame count either.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"CL_Sprite::draw", [&] { s.draw(window.get_gc(), 0, 0); }},
        {"CL_Sprite::update", [&] { s.update(10); }},
        {"CL_Sprite::get_frame_count", [&] { s.get_frame_count(); }},
    };
    for (const auto& [name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << ": no exception";
        } catch (const CL_Exception& e) {
            EXPECT_EQ(e.message, std::string(name) + ": the handle is empty");
        }
    }
}

TEST_F(SpriteTest, SpritesOfOneResourceShareTheirImagesButNotTheirState)
{
    auto same = [](const CL_PixelBuffer& p, const CL_PixelBuffer& q) {
        return p.get_width() == q.get_width() && p.get_height() == q.get_height() &&
               std::memcmp(p.get_data(), q.get_data(), size_t(p.get_pitch()) * size_t(p.get_height())) == 0;
    };
    const int before = cl_test::live_sprite_images();
    {
        CL_Sprite a = sprite("anim/grid"), b = sprite("anim/grid");
        // One upload of the sheet for both sprites, all five frames and
        // every other sprite cut from the same sheet.
        CL_Sprite once = sprite("anim/once");
        EXPECT_EQ(cl_test::live_sprite_images(), before + 1);

        const CL_PixelBuffer untouched = picture([&](CL_GraphicContext& gc) { b.draw(gc, 40, 40); });
        EXPECT_TRUE(same(picture([&](CL_GraphicContext& gc) { a.draw(gc, 40, 40); }), untouched));

        // a advanced, slowed, turned, translucent and moved: b stays as it was.
        a.update(101);
        a.set_delay(500);
        a.set_angle(CL_Angle::from_degrees(90));
        a.set_alpha(0.5f);
        a.set_alignment(origin_center);
        EXPECT_EQ(b.get_current_frame(), 0);
        EXPECT_EQ(b.get_frame_delay(1), 200);
        EXPECT_EQ(b.get_angle().to_degrees(), 0);
        EXPECT_EQ(b.get_alpha(), 1.0f);
        EXPECT_TRUE(same(picture([&](CL_GraphicContext& gc) { b.draw(gc, 40, 40); }), untouched));
        EXPECT_FALSE(same(picture([&](CL_GraphicContext& gc) { a.draw(gc, 40, 40); }), untouched));

        // Brought to the same state, b draws exactly what a draws.
        b.update(101);
        b.set_angle(CL_Angle::from_degrees(90));
        b.set_alpha(0.5f);
        b.set_alignment(origin_center);
        EXPECT_TRUE(same(picture([&](CL_GraphicContext& gc) { b.draw(gc, 40, 40); }),
                         picture([&](CL_GraphicContext& gc) { a.draw(gc, 40, 40); })));
        // The delays stay each sprite's own: 500 ms for a, 200 ms on frame 1 for b.
        a.update(200);
        b.update(200);
        EXPECT_EQ(a.get_current_frame(), 1);
        EXPECT_EQ(b.get_current_frame(), 2);

        // A sprite for another window's renderer gets uploads of its own.
        CL_DisplayWindowDescription desc;
        desc.set_size(CL_Size(32, 32), true);
        CL_DisplayWindow second(desc, CL_DisplayTarget());
        CL_Sprite elsewhere(second.get_gc(), "anim/grid", &resources);
        EXPECT_EQ(cl_test::live_sprite_images(), before + 2);
    }
    EXPECT_EQ(cl_test::live_sprite_images(), before);
}
