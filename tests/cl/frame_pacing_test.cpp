// The rule that spaces paced flips, on plain numbers, without a window.
#include "cl/detail/frame_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using cl_detail::FramePacing;

constexpr uint64_t us = 1000;
constexpr uint64_t ms = 1000 * us;

// A run of flips as a main loop makes them, on a clock that starts at 5 s:
// each flip sleeps to the deadline it is given, waking late[i] after it (as
// a busy machine may), presents, and then work[i] passes before the next
// flip. Returns each flip's present time, counted from the start.
std::vector<uint64_t> present_times(int hz, const std::vector<int>& intervals, const std::vector<uint64_t>& work,
                                    const std::vector<uint64_t>& late)
{
    const uint64_t start = 5000 * ms;
    const uint64_t period = cl_detail::refresh_period_ns(hz);
    FramePacing pacing;
    uint64_t now = start;
    std::vector<uint64_t> times;
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (const auto deadline = pacing.deadline(now, intervals[i], period)) {
            // A deadline already reached would be a sleep that does nothing.
            EXPECT_GT(*deadline, now) << "flip " << i;
            now = *deadline + (i < late.size() ? late[i] : 0);
        }
        pacing.presented(now, intervals[i]);
        times.push_back(now - start);
        if (i < work.size()) now += work[i];
    }
    return times;
}

TEST(FramePacing, PresentsAPeriodAfterThePreviousPresentOrAtOnceWhenLater)
{
    struct Case {
        const char* name;
        int hz;
        std::vector<int> intervals;
        std::vector<uint64_t> work; // after each flip
        std::vector<uint64_t> late; // how late each flip's sleep wakes
        std::vector<uint64_t> expected;
    };
    const Case cases[] = {
        {"the first paced flip only records", 100, {1}, {}, {}, {0}},
        // Work shorter than the period is topped up to it; work that ends
        // right on the deadline presents at once.
        {"short work", 100, {1, 1, 1, 1, 1}, {0, 3 * ms, 9 * ms, 10 * ms}, {}, {0, 10 * ms, 20 * ms, 30 * ms, 40 * ms}},
        // Past the period there is no sleep at all: frames are exactly as far
        // apart as their work, never rounded up to a later moment.
        {"work past the period",
         100,
         {1, 1, 1, 1, 1},
         {11 * ms, 11 * ms, 14 * ms, 14 * ms},
         {},
         {0, 11 * ms, 22 * ms, 36 * ms, 50 * ms}},
        // After a stall, frames a full period apart: no burst of quick ones
        // making up for those missed.
        {"250 ms stall",
         100,
         {1, 1, 1, 1, 1},
         {2 * ms, 250 * ms, 2 * ms, 2 * ms},
         {},
         {0, 10 * ms, 260 * ms, 270 * ms, 280 * ms}},
        // flip(2) waits two periods, flip(0) presents at once and leaves the
        // next paced flip counting from the paced one before it.
        {"mixed intervals",
         100,
         {1, 2, 0, 1, 2, 0},
         {3 * ms, 3 * ms, 3 * ms, 3 * ms, 3 * ms},
         {},
         {0, 20 * ms, 23 * ms, 30 * ms, 50 * ms, 53 * ms}},
        {"late flip(2)", 100, {1, 2, 2}, {3 * ms, 25 * ms}, {}, {0, 20 * ms, 45 * ms}},
        // Unpaced flips before the first paced one do not start the pacing.
        {"unpaced first", 100, {0, 0, 1, 1}, {4 * ms, 4 * ms, 3 * ms}, {}, {0, 4 * ms, 8 * ms, 18 * ms}},
        // A wake-up 3 ms (or 0.5 ms) late: the next frame still comes a full
        // period after it, never sooner to catch up.
        {"late wake-up, then on time", 100, {1, 1, 1, 1}, {}, {0, 3 * ms}, {0, 13 * ms, 23 * ms, 33 * ms}},
        {"slightly late wake-up",
         100,
         {1, 1, 1},
         {1 * ms, 1 * ms},
         {0, 500 * us, 0},
         {0, 10 * ms + 500 * us, 20 * ms + 500 * us}},
        {"50 Hz", 50, {1, 1, 1, 2}, {0, 25 * ms, 0}, {}, {0, 20 * ms, 45 * ms, 85 * ms}},
        // 16,666,666 ns a period, added up without rounding to milliseconds.
        {"60 Hz", 60, {1, 1, 1, 1}, {}, {}, {0, 16666666, 33333332, 49999998}},
        {"60 Hz, long work", 60, {1, 1, 1}, {20 * ms, 5 * ms}, {}, {0, 20 * ms, 36666666}},
        {"unset refresh rate", 0, {1, 1}, {}, {}, {0, 10 * ms}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(present_times(c.hz, c.intervals, c.work, c.late), c.expected) << c.name;
    }
}

TEST(FramePacing, RefreshPeriod)
{
    const struct {
        int hz;
        uint64_t period;
    } cases[] = {{100, 10 * ms}, {50, 20 * ms},  {60, 16666666}, {1, 1000 * ms},
                 {0, 10 * ms},   {-60, 10 * ms}, {2000000000, 1}};
    for (const auto& c : cases) EXPECT_EQ(cl_detail::refresh_period_ns(c.hz), c.period) << c.hz << " Hz";
}

TEST(FramePacing, AClockThatWentBackStartsAfresh)
{
    // Only a test's manual clock goes back: set back below the last present,
    // the next paced flip presents at once and the pacing counts from it.
    FramePacing pacing;
    pacing.presented(2000 * ms, 1);
    EXPECT_EQ(pacing.deadline(1000 * ms, 1, 10 * ms), std::nullopt);
    pacing.presented(1000 * ms, 1);
    EXPECT_EQ(pacing.deadline(1004 * ms, 1, 10 * ms), 1010 * ms);
}

} // namespace
