// The frame update's landing and crash rules.
//
// The open test level has a ground strip from y 720 down, a block at
// (600, 100)-(700, 200) and a ledge at (880, 510)-(1000, 530); the owl is a
// 32-pixel square, so an owl at y 700 touches the ground and one at
// (900, 500) touches the ledge.
#include "world_fixture.h"

namespace {

class RulesTest : public WorldFixture {};

TEST_F(RulesTest, TheFirstTouchDecidesBetweenLandingAndCrash)
{
    struct Case {
        const char* name;
        float x, y;
        double fall_speed;
        int want_state;
    };
    const Case cases[] = {
        {"in_nest_slow", 900, 700, 0.0, state_won},
        {"x_exactly_870", 870, 700, 0.0, state_lost},
        {"x_871", 871, 700, 0.0, state_won},
        {"y_exactly_500", 900, 500, 0.0, state_lost},
        {"y_501", 900, 501, 0.0, state_won},
        {"fall_speed_75", 900, 700, 75.0, state_lost},
        {"fall_speed_74_99", 900, 700, 74.99, state_won},
        {"outside_nest", 300, 700, 0.0, state_lost},
        {"block_in_the_air", 590, 150, 0.0, state_lost},
        {"no_touch", 300, 300, 0.0, state_flying},
        // Wholly inside the block: no outline crosses another.
        {"inside_block", 620, 120, 0.0, state_flying},
    };
    start(test_level("open"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_state = state_flying;
        world->owl->flying = true;
        world->owl->crashed = false;
        place_owl(c.x, c.y);
        world->fall_speed = c.fall_speed;
        world->move_y = 0.5;
        // Strong up thrust does not count against the fall speed.
        thrust_up = 30;
        thrust_right = 3;
        key_up_held = true;
        key_right_held = false;
        // Short enough that an owl update in this frame would change the frame.
        world->owl->set_anim_delay(3);
        int frame = world->owl->get_current_frame();

        step();

        EXPECT_EQ(game_state, c.want_state);
        if (c.want_state == state_flying) continue;
        // The frame of the touch runs no flight step but still the decay.
        EXPECT_EQ(world->owl->get_x(), c.x);
        EXPECT_EQ(world->owl->get_y(), c.y);
        EXPECT_EQ(world->move_y, 0.5);
        EXPECT_EQ(world->fall_speed, c.fall_speed);
        EXPECT_EQ(world->owl->get_current_frame(), frame);
        EXPECT_EQ(thrust_right, 2.5f);
        EXPECT_EQ(thrust_up, 30.0f);
        EXPECT_EQ(world->owl->flying, c.want_state == state_lost);
        EXPECT_EQ(world->owl->crashed, c.want_state == state_lost);
    }
}

TEST_F(RulesTest, WonAndLostAreFinal)
{
    start(test_level("open"));
    for (int state : {state_won, state_lost}) {
        game_state = state;
        place_owl(300, 300);
        world->fall_speed = 1;
        thrust_right = 2;
        press(CL_KEY_UP);
        for (int i = 0; i < 5; ++i) step();
        // Only the clock runs: nothing moves or decays.
        EXPECT_EQ(game_state, state);
        EXPECT_EQ(world->owl->get_y(), 300.0f);
        EXPECT_EQ(world->fall_speed, 1.0);
        EXPECT_EQ(thrust_right, 2.0f);
    }
}

TEST_F(RulesTest, AnOwlStartingOnTheObstacleCrashesInTheFirstFlyingFrame)
{
    // Waiting a while in the ready state costs nothing.
    start(test_level("blocked_start"), 30);
    EXPECT_EQ(game_state, state_ready);
    EXPECT_EQ(run_frames(2,
                         [](int frame) {
                             if (frame == 1) cl_test::inject_key_down(CL_KEY_UP);
                         }),
              2);
    EXPECT_EQ(game_state, state_lost);
    EXPECT_TRUE(world->owl->crashed);
    EXPECT_TRUE(world->owl->flying);
    EXPECT_EQ(world->owl->get_x(), 30.0f);
    EXPECT_EQ(world->owl->get_y(), 622.0f);
    // No flight step ran.
    EXPECT_EQ(world->fall_speed, 0.0);
    EXPECT_EQ(world->time_delta, 0.0);
}

// An object that counts its calls and asks to go after a given update.
struct Probe : GameObject {
    Probe(World* w, int* destroyed, int lifetime = -1) : GameObject(w), destroyed(destroyed), lifetime(lifetime) {}
    ~Probe() override { ++*destroyed; }
    bool update(int ms) override
    {
        last_ms = ms;
        ++updates;
        return lifetime < 0 || updates < lifetime;
    }
    int* destroyed;
    int lifetime;
    int updates = 0;
    int last_ms = -1;
};

TEST_F(RulesTest, ObjectsThatAskToGoAreDeletedAndTheNextIsStillUpdated)
{
    start(test_level("open"));
    int gone = 0, kept = 0;
    auto* leaving = new Probe(world.get(), &gone, 2);
    auto* staying = new Probe(world.get(), &kept);
    world->add_object(leaving);
    world->add_object(staying);
    game_state = state_flying;
    place_owl(300, 300);
    step();
    step();
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(staying->updates, 2);
    EXPECT_EQ(staying->last_ms, 10);
    ASSERT_EQ(world->objects.size(), 2u);
    EXPECT_EQ(world->objects.front(), world->owl);
    EXPECT_EQ(world->objects.back(), staying);
    // The base kind asks to go at its first update.
    int base_gone = 0;
    struct Plain : GameObject {
        Plain(World* w, int* d) : GameObject(w), d(d) {}
        ~Plain() override { ++*d; }
        int* d;
    };
    world->add_object(new Plain(world.get(), &base_gone));
    step();
    EXPECT_EQ(base_gone, 1);
    world.reset();
    EXPECT_EQ(kept, 1);
}

} // namespace
