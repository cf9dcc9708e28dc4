// The level in data/: the resources the game loads, and the rules the scenery
// must meet so that the flight from the start to the nest is fair: a free start,
// a blocked low road, a way over the obstacles and a nest that holds a landed owl.
// The outlines are built exactly as the world builds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cl/cl.h"
#include "cl/test_seams.h"
#include "support/test_support.h"

namespace {

constexpr int start_x = 30;
constexpr int start_y = 622;
constexpr int nest_left = 870; // the owl's x must be greater
constexpr int nest_top = 500;  // the owl's y must be greater
constexpr int free_fall = 40;  // room below the owl at its start

// The owl's frames as files, in the order "owl1" lists them.
const char* const owl_frame_files[] = {"Gfx/owl_fly1.png", "Gfx/owl_fly2.png"};

struct Layer {
    CL_SetupCore core;
    CL_SetupDisplay display;
    CL_SetupSWRender swrender;
    CL_SetupSound sound{false};
};

// Solid pixels (alpha >= 128) of an image.
struct Mask {
    int width = 0, height = 0;
    std::vector<bool> solid;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && solid[size_t(y) * width + x]; }
};

Mask mask_of(const CL_PixelBuffer& image)
{
    Mask m;
    m.width = image.get_width();
    m.height = image.get_height();
    m.solid.resize(size_t(m.width) * m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) m.solid[size_t(y) * m.width + x] = image.get_alpha(x, y) >= 128;
    return m;
}

class Level : public ::testing::Test {
protected:
    void SetUp() override
    {
        layer = std::make_unique<Layer>();
        CL_DisplayWindowDescription desc;
        desc.set_title("Brindlefall");
        desc.set_size(CL_Size(1024, 768), true);
        window = CL_DisplayWindow(desc, CL_DisplayTarget());
        gc = window.get_gc();
        resources = CL_ResourceManager(game_data("resources.xml"));
        obstacle = CL_CollidableSprite::create_collision_outlines(gc, "obstacle", &resources, 128, accuracy_high);
        owl = CL_CollidableSprite::create_collision_outlines(gc, "owl1", &resources, 128, accuracy_high);
        ASSERT_FALSE(obstacle.empty());
        ASSERT_EQ(owl.size(), 2u);
    }

    void TearDown() override
    {
        owl.clear();
        obstacle.clear();
        resources = CL_ResourceManager();
        gc = CL_GraphicContext();
        window = CL_DisplayWindow();
        layer.reset();
    }

    // Does owl frame f with its top-left at (x, y) touch the scenery, as the
    // world's touch test decides it?
    bool touches(size_t f, int x, int y)
    {
        owl[f].set_translation(float(x), float(y));
        for (auto& o : obstacle)
            if (o.collide(owl[f], true)) return true;
        return false;
    }

    // Lowers owl frame f at x from y_from one pixel at a time; the first y at
    // which it touches, or -1 when it reaches y_to untouched.
    int first_touch_lowering(size_t f, int x, int y_from, int y_to)
    {
        for (int y = y_from; y <= y_to; ++y)
            if (touches(f, x, y)) return y;
        return -1;
    }

    std::unique_ptr<Layer> layer;
    CL_DisplayWindow window;
    CL_GraphicContext gc;
    CL_ResourceManager resources;
    std::vector<CL_CollisionOutline> obstacle;
    std::vector<CL_CollisionOutline> owl;
};

TEST_F(Level, EveryResourceLoadsAsItsKind)
{
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"background", "texture"}, {"obstacle", "sprite"},   {"owl1", "sprite"},
        {"owlsit", "sprite"},      {"owlxx", "sprite"},      {"Missile", "sprite"},
        {"Explosion", "sprite"},   {"MissileHit", "sample"}, {"helipad", "sprite"}};
    for (const auto& [id, kind] : kinds) EXPECT_EQ(resources.get_resource_type(id), kind) << id;

    CL_Texture background(gc, "background", &resources);
    EXPECT_EQ(background.get_width(), 1024);
    EXPECT_EQ(background.get_height(), 768);

    CL_Sprite scenery(gc, "obstacle", &resources);
    EXPECT_GE(scenery.get_frame_count(), 1);
    EXPECT_EQ(scenery.get_width(), 1024);
    EXPECT_EQ(scenery.get_height(), 768);

    // Both flying frames, the sitting owl and the crash overlay share one size.
    CL_Sprite fly(gc, "owl1", &resources);
    ASSERT_EQ(fly.get_frame_count(), 2);
    const int w = fly.get_width(), h = fly.get_height();
    EXPECT_GE(w, 40);
    EXPECT_LE(w, 72);
    EXPECT_GE(h, 40);
    EXPECT_LE(h, 72);
    fly.update(fly.get_frame_delay(0) + 1);
    ASSERT_EQ(fly.get_current_frame(), 1);
    EXPECT_EQ(fly.get_width(), w);
    EXPECT_EQ(fly.get_height(), h);
    for (const char* id : {"owlsit", "owlxx"}) {
        CL_Sprite s(gc, id, &resources);
        EXPECT_EQ(s.get_width(), w) << id;
        EXPECT_EQ(s.get_height(), h) << id;
    }
    for (size_t f = 0; f < owl.size(); ++f) {
        CL_PixelBuffer frame(game_data(owl_frame_files[f]));
        EXPECT_EQ(frame.get_width(), w);
        EXPECT_EQ(frame.get_height(), h);
    }

    // What a missile and a helipad load, the outlines read by path as they read them.
    CL_Sprite missile(gc, "Missile", &resources);
    CL_Sprite helipad(gc, "helipad", &resources);
    CL_SoundBuffer hit("MissileHit", &resources);
    EXPECT_FALSE(hit.is_null());
    for (const char* file : {"Gfx/missile.png", "Gfx/helipad.png"}) {
        CL_CollisionOutline outline(game_data(file), 128, accuracy_medium, true);
        EXPECT_FALSE(outline.get_contours().empty()) << file;
    }
    CL_CollisionOutline missile_outline(game_data("Gfx/missile.png"), 128, accuracy_medium, true);
    EXPECT_EQ(missile_outline.get_width(), missile.get_width());
    EXPECT_EQ(missile_outline.get_height(), missile.get_height());
    CL_CollisionOutline helipad_outline(game_data("Gfx/helipad.png"), 128, accuracy_medium, true);
    EXPECT_EQ(helipad_outline.get_width(), helipad.get_width());
    EXPECT_EQ(helipad_outline.get_height(), helipad.get_height());
}

TEST_F(Level, ExplosionPlaysOnceAndFinishes)
{
    CL_Sprite explosion(gc, "Explosion", &resources);
    EXPECT_GE(explosion.get_frame_count(), 3);
    EXPECT_FALSE(explosion.is_looping());
    explosion.update(20);
    EXPECT_FALSE(explosion.is_finished());
    for (int i = 0; i < 200 && !explosion.is_finished(); ++i) explosion.update(20);
    EXPECT_TRUE(explosion.is_finished());
}

TEST_F(Level, OwlStartsClearWithRoomToFall)
{
    const Mask scenery = mask_of(CL_PixelBuffer(game_data("Gfx/obstacle.png")));
    for (size_t f = 0; f < owl.size(); ++f) {
        SCOPED_TRACE("owl frame " + std::to_string(f));
        // By outline: clear at the start and all the way 40 pixels down.
        for (int dy = 0; dy <= free_fall; ++dy) EXPECT_FALSE(touches(f, start_x, start_y + dy)) << "dy " << dy;

        // By pixels: nothing solid under any solid pixel of the owl within 40 pixels.
        const Mask bird = mask_of(CL_PixelBuffer(game_data(owl_frame_files[f])));
        int solid_pixels = 0;
        for (int x = 0; x < bird.width; ++x)
            for (int y = 0; y < bird.height; ++y) {
                if (!bird.at(x, y)) continue;
                ++solid_pixels;
                for (int dy = 0; dy <= free_fall; ++dy)
                    ASSERT_FALSE(scenery.at(start_x + x, start_y + y + dy))
                        << "scenery at " << start_x + x << "," << start_y + y + dy;
            }
        EXPECT_GT(solid_pixels, bird.width * bird.height / 4);
    }
}

TEST_F(Level, LowRoadFromTheStartIsBlocked)
{
    for (size_t f = 0; f < owl.size(); ++f) {
        int x = start_x;
        while (x <= nest_left && !touches(f, x, start_y)) ++x;
        EXPECT_LT(x, nest_left) << "owl frame " << f << " flies straight into the nest region";
    }
}

TEST_F(Level, NestHoldsALandedOwl)
{
    // The owl lowered onto the nest at every x from the region's edge to where it
    // would hang off the window's edge by a third of its width.
    const int owl_w = owl[0].get_width();
    for (size_t f = 0; f < owl.size(); ++f) {
        SCOPED_TRACE("owl frame " + std::to_string(f));
        std::vector<int> rest;
        for (int x = nest_left + 1; x <= 1024 - owl_w * 2 / 3; x += 2) {
            const int y = first_touch_lowering(f, x, 400, 767);
            ASSERT_GE(y, 0) << "nothing under x " << x;
            rest.push_back(y);
        }
        const auto in_nest = std::count_if(rest.begin(), rest.end(), [](int y) { return y > nest_top; });
        EXPECT_GE(in_nest * 10, long(rest.size()) * 9) << "the owl rests above the nest region";

        // A flat top: over 100 pixels or more the resting height stays within 4 pixels.
        std::vector<int> sorted = rest;
        std::sort(sorted.begin(), sorted.end());
        const int median = sorted[sorted.size() / 2];
        const auto flat = std::count_if(rest.begin(), rest.end(), [&](int y) { return std::abs(y - median) <= 4; });
        EXPECT_GE(flat * 2, 100) << "resting heights vary too much";
    }
}

TEST_F(Level, NestRimLetsTheOwlComeInAboveIt)
{
    // The highest place an owl rests on the nest, over the nest region.
    for (size_t f = 0; f < owl.size(); ++f) {
        SCOPED_TRACE("owl frame " + std::to_string(f));
        int highest = 768;
        for (int x = nest_left + 1; x <= 1024 - owl[f].get_width(); x += 2)
            highest = std::min(highest, first_touch_lowering(f, x, 400, 767));
        ASSERT_GT(highest, nest_top);

        // Coming in from the left just above that height, nothing is touched
        // before the owl is inside the region...
        for (int x = 760; x <= nest_left; ++x) EXPECT_FALSE(touches(f, x, highest - 1)) << "x " << x;
        // ...while an owl that comes in too low runs into the nest's side.
        EXPECT_TRUE(touches(f, nest_left, highest + 12));
    }
}

TEST_F(Level, AFlightOverTheScenerySucceeds)
{
    // Up from the start, over the pine, down under the bough, across to the nest
    // and down onto it: a route an owl can fly without touching anything.
    struct Leg {
        int x0, y0, x1, y1;
    };
    const int cruise = 390, approach = 540, land_x = 900;
    const Leg legs[] = {{start_x, start_y, start_x, cruise},
                        {start_x, cruise, 600, cruise},
                        {600, cruise, 600, approach},
                        {600, approach, land_x, approach}};
    for (size_t f = 0; f < owl.size(); ++f) {
        SCOPED_TRACE("owl frame " + std::to_string(f));
        for (const Leg& leg : legs) {
            const int dx = (leg.x1 > leg.x0) - (leg.x1 < leg.x0), dy = (leg.y1 > leg.y0) - (leg.y1 < leg.y0);
            for (int x = leg.x0, y = leg.y0;; x += dx, y += dy) {
                ASSERT_FALSE(touches(f, x, y)) << "at " << x << "," << y;
                if (x == leg.x1 && y == leg.y1) break;
            }
        }
        const int landed = first_touch_lowering(f, land_x, approach, 767);
        EXPECT_GT(landed, nest_top);
        // A short last drop: free fall over it stays well below the landing limit.
        EXPECT_LE(landed - approach, 100);
    }
}

TEST_F(Level, TextStandsOnDarkCalmGround)
{
    // Background with the scenery over it, where the heads-up line and the
    // state messages are written in white.
    const CL_PixelBuffer sky(game_data("Gfx/background.png"));
    const CL_PixelBuffer scenery(game_data("Gfx/obstacle.png"));
    auto luminance = [&](int x, int y) {
        const uint8_t* b = sky.get_data() + (size_t(y) * sky.get_width() + x) * 4;
        const uint8_t* o = scenery.get_data() + (size_t(y) * scenery.get_width() + x) * 4;
        double a = o[3] / 255.0, l = 0;
        const double weight[3] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c) l += weight[c] * (o[c] * a + b[c] * (1 - a));
        return l;
    };
    const CL_Rect areas[] = {CL_Rect(16, 0, 260, 28), CL_Rect(96, 246, 760, 312)};
    for (const CL_Rect& r : areas) {
        double sum = 0, brightest = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const double l = luminance(x, y);
                sum += l;
                brightest = std::max(brightest, l);
            }
        const double mean = sum / (r.get_width() * r.get_height());
        EXPECT_LT(mean, 60.0) << "area at " << r.left << "," << r.top;
        EXPECT_LT(brightest, 110.0) << "area at " << r.left << "," << r.top;
    }
}

TEST_F(Level, StartPictureComposite)
{
    // The first frame's scene without its texts: background, the owl at rest at
    // its start, the scenery over it. Written out to be looked at.
    CL_Texture background(gc, "background", &resources);
    CL_Sprite sitting(gc, "owlsit", &resources);
    CL_Sprite scenery(gc, "obstacle", &resources);
    gc.set_texture(0, background);
    CL_Draw::texture(gc, CL_Rectf(window.get_viewport()), CL_Colorf::white, CL_Rectf(0, 0, 1, 1));
    gc.reset_texture(0);
    sitting.draw(gc, float(start_x), float(start_y));
    scenery.draw(gc, 0, 0);
    window.flip(0);

    const CL_PixelBuffer picture = cl_test::read_pixels(window);
    ASSERT_EQ(picture.get_width(), 1024);
    ASSERT_EQ(picture.get_height(), 768);
    const std::string file = temp_dir("level") + "/start.png";
    cl_test::save_png(picture, file);
    std::cout << "[ picture ] " << file << std::endl;

    // The owl shows where it sits: its pixels differ from the bare background there.
    const CL_PixelBuffer sky(game_data("Gfx/background.png"));
    int differing = 0;
    for (int y = start_y; y < start_y + sitting.get_height(); ++y)
        for (int x = start_x; x < start_x + sitting.get_width(); ++x) {
            const uint8_t* p = picture.get_data() + (size_t(y) * 1024 + x) * 4;
            const uint8_t* b = sky.get_data() + (size_t(y) * 1024 + x) * 4;
            differing += std::abs(p[0] - b[0]) + std::abs(p[1] - b[1]) + std::abs(p[2] - b[2]) > 30;
        }
    EXPECT_GT(differing, sitting.get_width() * sitting.get_height() / 4);
}

} // namespace
