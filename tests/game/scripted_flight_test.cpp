// Whole flights on the game's own level, at 10 ms per frame, driven by key
// events through the message pass as a player would make them.
#include <map>
#include <vector>

#include "world_fixture.h"

namespace {

// One key event, sent in the hook of a frame: seen by the next frame's update.
struct KeyEvent {
    int frame;
    bool down;
    int key;
    int times;
};

class ScriptedFlightTest : public WorldFixture {
protected:
    // Plays the schedule from the start until the flight ends (plus a few
    // frames to show the message) or max_frames pass; returns the frames run.
    int fly(const std::vector<KeyEvent>& schedule, int max_frames)
    {
        start(game_data(""));
        std::multimap<int, KeyEvent> by_frame;
        for (const KeyEvent& e : schedule) by_frame.emplace(e.frame, e);
        int ended_at = -1;
        return run_frames(max_frames, [&](int frame) {
            auto [first, last] = by_frame.equal_range(frame);
            for (auto it = first; it != last; ++it)
                for (int i = 0; i < it->second.times; ++i) {
                    if (it->second.down) cl_test::inject_key_down(it->second.key, i > 0);
                    else cl_test::inject_key_up(it->second.key);
                }
            if (ended_at < 0 && (game_state == state_won || game_state == state_lost)) ended_at = frame;
            if (ended_at >= 0 && frame >= ended_at + 3) world->quit = true;
        });
    }

    // The end message over the level as the world's own resources draw it.
    int differs_from_message(const std::string& message)
    {
        CL_PixelBuffer got = cl_test::read_pixels(window);
        cl_test::save_png(got, temp_dir("game_flight_" + message.substr(0, 3)) + "/end.png");
        CL_GraphicContext& gc = world->gc;
        gc.set_texture(0, world->background);
        CL_Draw::texture(gc, CL_Rectf(0, 0, 1024, 768));
        gc.reset_texture(0);
        world->obstacle_sprite->draw(gc, 0, 0);
        world->font_large.draw_text(gc, 480, 300, message);
        CL_PixelBuffer want = cl_test::read_pixels(window);
        int n = 0;
        for (int y = 230; y < 320; ++y)
            for (int x = 470; x < 800; ++x)
                for (int c = 0; c < 3; ++c)
                    if (got.get_data()[(y * 1024 + x) * 4 + c] != want.get_data()[(y * 1024 + x) * 4 + c]) {
                        ++n;
                        break;
                    }
        return n;
    }
};

TEST_F(ScriptedFlightTest, ClimbOverTheTreeHoverAndDropIntoTheNest)
{
    std::vector<KeyEvent> schedule = {
        // Climb at full up thrust while flying right at full right thrust.
        {1, true, CL_KEY_UP, 40},
        {1, true, CL_KEY_RIGHT, 50},
        // Above the tree top: let the up thrust die away.
        {650, false, CL_KEY_UP, 1},
    };
    // Hover: a tap of up every second restarts the fall from 1 pixel a second.
    for (int frame = 750; frame < 1750; frame += 100) {
        schedule.push_back({frame, true, CL_KEY_UP, 1});
        schedule.push_back({frame + 1, false, CL_KEY_UP, 1});
    }
    // Over the nest: let the right thrust die away, then drop.
    schedule.push_back({1725, false, CL_KEY_RIGHT, 1});

    fly(schedule, 3000);

    EXPECT_EQ(game_state, state_won);
    EXPECT_FALSE(world->owl->flying);
    EXPECT_FALSE(world->owl->crashed);
    EXPECT_GT(world->owl->get_x(), 870.0f);
    EXPECT_GT(world->owl->get_y(), 500.0f);
    EXPECT_LT(world->fall_speed, 75.0);
    EXPECT_EQ(federpower, 1000.0f - 90 - 10);
    EXPECT_EQ(differs_from_message("You win!"), 0);
}

TEST_F(ScriptedFlightTest, FlyingLowToTheRightCrashesIntoTheRocks)
{
    fly({{1, true, CL_KEY_RIGHT, 50}}, 1000);

    EXPECT_EQ(game_state, state_lost);
    EXPECT_TRUE(world->owl->crashed);
    EXPECT_LT(world->owl->get_x(), 300.0f);
    EXPECT_EQ(differs_from_message("Game over!"), 0);
}

} // namespace
