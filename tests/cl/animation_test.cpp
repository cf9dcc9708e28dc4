// The rules by which a sprite's frames follow one another, without a window.
#include "cl/detail/animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cl_detail::Animation;
using cl_detail::OnFinish;

// An animation with these rules, standing on its first frame.
Animation started(Animation rules)
{
    rules.restart();
    return rules;
}

const Animation grid{.delays = {100, 200, 100, 100, 100}};
const Animation once{.delays = {100, 100, 100}, .rules = {.loop = false}};
const Animation once_last{.delays = {100, 100, 100}, .rules = {.loop = false, .on_finish = OnFinish::last_frame}};
const Animation once_first{.delays = {100, 100, 100}, .rules = {.loop = false, .on_finish = OnFinish::first_frame}};
const Animation pingpong{.delays = {100, 100, 100}, .rules = {.pingpong = true}};
const Animation backward{.delays = {100, 100, 100}, .rules = {.backward = true}};
const Animation two_once{.delays = {60, 60}, .rules = {.loop = false}};
const Animation owl{.delays = {700, 700}};
const Animation no_time{.delays = {0, 0, 0}};

} // namespace

// One update sequence per row: the frame it ends on and whether it finished.
TEST(Animation, FollowsTheDelays)
{
    struct Case {
        const char* name;
        const Animation& rules;
        std::vector<int> updates; // a negative entry -n means set_delay(n)
        int frame;
        bool finished;
    };
    const Case cases[] = {
        {"grid", grid, {}, 0, false},
        {"grid", grid, {0}, 0, false},
        {"grid", grid, {100}, 0, false}, // not greater than the delay
        {"grid", grid, {101}, 1, false},
        {"grid", grid, {100, 1}, 1, false}, // the remainder carries over
        {"grid", grid, {150, 0}, 1, false}, // 0 ms adds no time
        {"grid", grid, {401}, 3, false},    // one update skips frames
        {"grid", grid, {601}, 0, false},    // wraps to the first frame
        {"grid", grid, {601, 100}, 1, false},
        {"grid", grid, {600 * 1000 + 101}, 1, false},
        {"grid", grid, {-50, 51}, 1, false}, // set_delay reaches every frame
        {"grid", grid, {-50, 151}, 3, false},
        {"once", once, {300}, 2, false},
        {"once", once, {301}, 2, true},       // played past the last frame
        {"once", once, {301, 1000}, 2, true}, // a finished animation stays
        {"once", once, {1000000}, 2, true},
        {"once_last", once_last, {301}, 2, true},
        {"once_first", once_first, {301}, 0, true},
        {"pingpong", pingpong, {101, 101}, 2, false},
        {"pingpong", pingpong, {101, 101, 101}, 1, false},
        {"pingpong", pingpong, {101, 101, 101, 101}, 0, false},
        {"pingpong", pingpong, {101, 101, 101, 101, 101}, 1, false},
        {"backward", backward, {}, 2, false},
        {"backward", backward, {101}, 1, false},
        {"backward", backward, {101, 101, 101}, 2, false},
        {"two_once", two_once, {61}, 1, false},
        {"two_once", two_once, {121}, 1, true},
        // A key press lowers the owl's delay below the time already built up:
        // the next update steps, even one of 0 ms.
        {"owl", owl, {500, -300}, 0, false},
        {"owl", owl, {500, -300, 0}, 1, false},
        {"owl", owl, {500, -300, 0, 0}, 1, false},
        // Frames of no duration step once per update with time built up.
        {"no_time", no_time, {0}, 0, false},
        {"no_time", no_time, {1}, 1, false},
        {"no_time", no_time, {1, 1000}, 2, false},
    };
    for (const Case& c : cases) {
        Animation a = started(c.rules);
        std::string trace = c.name;
        for (int u : c.updates) {
            trace += " " + std::to_string(u);
            if (u < 0) a.set_delay(-u);
            else a.update(u);
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(a.current, c.frame);
        EXPECT_EQ(a.finished, c.finished);
    }
}

// A negative time is no time: it neither moves the frame nor takes away
// what has built up, but a delay lowered meanwhile still takes effect.
TEST(Animation, NegativeTimeCountsAsNone)
{
    Animation a = started(owl);
    a.update(500);
    a.update(-1000);
    EXPECT_EQ(a.current, 0);
    a.update(201);
    EXPECT_EQ(a.current, 1);

    Animation b = started(owl);
    b.update(500);
    b.set_delay(300);
    b.update(-1);
    EXPECT_EQ(b.current, 1);
}

// Skipping whole cycles in one long update lands where the same time spent
// one millisecond at a time does, for every way of playing the frames.
TEST(Animation, OneLongUpdateMatchesManyShortOnes)
{
    const Animation* const all[] = {&grid, &once, &once_last, &once_first, &pingpong, &backward, &two_once, &owl};
    for (const Animation* animation : all) {
        for (int total : {1, 99, 100, 101, 299, 300, 301, 599, 600, 601, 1234, 5000}) {
            const cl_detail::PlayRules& rules = animation->rules;
            SCOPED_TRACE(::testing::Message() << "delays " << animation->delays.size() << " x " << animation->delays[0]
                                              << " loop " << rules.loop << " pingpong " << rules.pingpong
                                              << " backward " << rules.backward << ", " << total << " ms");
            Animation whole = started(*animation), steps = started(*animation);
            whole.update(total);
            for (int i = 0; i < total; ++i) steps.update(1);
            EXPECT_EQ(whole.current, steps.current);
            EXPECT_EQ(whole.finished, steps.finished);
            // Once finished, time is no longer kept.
            if (!whole.finished) {
                EXPECT_EQ(whole.elapsed, steps.elapsed);
            }
        }
    }
}
