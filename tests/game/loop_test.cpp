// The frame clock and the main loop.
#include <cstdint>

#include "world_fixture.h"

namespace {

class LoopTest : public WorldFixture {};

TEST_F(LoopTest, FrameClock)
{
    struct Case {
        const char* name;
        uint64_t start;
        // Clock advances before each call and the answers expected.
        std::vector<std::pair<uint64_t, int>> calls;
    };
    const uint64_t wrap = uint64_t(1) << 32;
    const Case cases[] = {
        // The first call measures 0, however long the loading took.
        {"first_call", 5000, {{0, 0}, {17, 17}, {10, 10}, {0, 0}}},
        {"first_call_after_a_long_wait", 5000, {{123456, 0}, {250, 250}}},
        // The difference of the low 32 bits is taken modulo 2^32.
        {"wrap_around", wrap - 5, {{0, 0}, {10, 10}, {10, 10}}},
        // A previous reading of exactly 0 counts as none.
        {"previous_reading_zero", wrap - 10, {{0, 0}, {10, 10}, {10, 0}, {10, 10}}},
    };
    start(test_level("open"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cl_test::use_manual_clock(c.start);
        last_time = 0;
        for (auto [advance, want] : c.calls) {
            cl_test::advance_clock(advance);
            EXPECT_EQ(world->calc_time_elapsed(), want);
        }
    }
}

// Counts draws and updates of the world's objects.
struct Counter : GameObject {
    explicit Counter(World* w) : GameObject(w) {}
    void draw() override { ++draws; }
    bool update(int ms) override
    {
        ++updates;
        last_ms = ms;
        return true;
    }
    int draws = 0, updates = 0, last_ms = -1;
};

TEST_F(LoopTest, EveryStateRunsOneUpdateDrawFlipAndMessagePassPerFrame)
{
    start(test_level("open"));
    auto* counter = new Counter(world.get());
    world->add_object(counter);
    int messages = 0;
    CL_Slot count_messages = window.get_ic().get_mouse(0).sig_pointer_move().connect(
        std::function<void(const CL_InputEvent&, const CL_InputState&)>(
            [&](const CL_InputEvent&, const CL_InputState&) { ++messages; }));

    for (int state : {state_ready, state_flying, state_won, state_lost}) {
        SCOPED_TRACE("state " + std::to_string(state));
        game_state = state;
        place_owl(300, 300);
        counter->draws = counter->updates = 0;
        messages = 0;
        int flips = 0;
        uint32_t previous = last_time;
        bool clock_read_each_frame = true;
        EXPECT_EQ(run_frames(5,
                             [&](int) {
                                 ++flips;
                                 // The update of this frame read the clock 10 ms after the last one.
                                 clock_read_each_frame = clock_read_each_frame && last_time == previous + 10;
                                 previous = last_time;
                                 cl_test::inject_mouse_move(5, 5);
                             }),
                  5);
        EXPECT_EQ(flips, 5);
        EXPECT_EQ(counter->draws, 5);
        EXPECT_TRUE(clock_read_each_frame);
        EXPECT_EQ(counter->updates, state == state_flying ? 5 : 0);
        if (state == state_flying) {
            EXPECT_EQ(counter->last_ms, 10);
        }
        EXPECT_EQ(messages, 5);
    }
}

TEST_F(LoopTest, ACloseEndsTheLoopAtTheNextPassWithoutAnotherFrame)
{
    // The fixture closes the window in the hook of frame 3: three frames run,
    // the close is handled after the third flip and the loop leaves.
    start(test_level("open"), 3);
    EXPECT_EQ(frames_in_construction, 3);
    EXPECT_TRUE(world->quit);
    // Three updates read the clock, the last one 20 ms after the first; a
    // fourth would have read it 10 ms later still.
    EXPECT_EQ(last_time, uint32_t(clock_start + 20));

    // Once the construction is over a close no longer reaches the world.
    world->quit = false;
    cl_test::inject_window_close();
    CL_KeepAlive::process(0);
    EXPECT_FALSE(world->quit);

    // With quit already set a further run returns before its first frame.
    world->quit = true;
    int flips = 0;
    cl_test::set_flip_hook([&] { ++flips; });
    world->run();
    EXPECT_EQ(flips, 0);
    cl_test::set_flip_hook({});
}

TEST_F(LoopTest, EscapeEndsTheLoopOnlyWhileHeldWithFocus)
{
    start(test_level("open"));
    world->quit = false;
    int flips = 0;
    cl_test::set_flip_hook([&] {
        ++flips;
        cl_test::advance_clock(10);
        if (flips == 1) {
            // Without focus Escape is not seen.
            cl_test::inject_key_down(CL_KEY_ESCAPE);
        } else if (flips == 2) {
            cl_test::inject_key_up(CL_KEY_ESCAPE);
            cl_test::inject_focus(true);
            // A press and release in one message pass leave the key up.
            cl_test::inject_key_down(CL_KEY_ESCAPE);
            cl_test::inject_key_up(CL_KEY_ESCAPE);
        } else if (flips == 3) {
            cl_test::inject_key_down(CL_KEY_ESCAPE);
        } else if (flips > 10) {
            world->quit = true;
        }
    });
    world->run();
    EXPECT_EQ(flips, 3);
    // Still held: a further run returns at once, before the quit flag is even looked at.
    world->quit = false;
    world->run();
    EXPECT_EQ(flips, 3);
    cl_test::set_flip_hook({});
}

} // namespace
