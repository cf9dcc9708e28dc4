/*
 * Checks the time layer. The real clock moves forward and sleeps at least as long as asked. The
 * manual test clock moves only when it is advanced or slept. Keep-alive processing returns when
 * there are no events and no window.
 */
#include "cl/system.h"

#include <gtest/gtest.h>

#include "cl/test_seams.h"

namespace {

TEST(System, RealClockRunsForwardAndSleeps)
{
    const uint64_t a = CL_System::get_time();
    CL_System::sleep(3);
    const uint64_t b = CL_System::get_time();
    EXPECT_GE(b - a, 3u);
    CL_System::sleep(0);
    CL_System::sleep(-5); // nothing to sleep
    EXPECT_GE(CL_System::get_time(), b);
}

TEST(System, ManualClockMovesOnlyWhenTold)
{
    // The clock starts 16 ms below 2^32, so the next advance of 0x20 crosses the 32-bit boundary.
    cl_test::use_manual_clock(0xFFFFFFF0ull);
    EXPECT_EQ(CL_System::get_time(), 0xFFFFFFF0ull);
    cl_test::advance_clock(0x20);
    EXPECT_EQ(CL_System::get_time(), 0x100000010ull); // no 32-bit wrap in the layer itself
    // Under the manual clock, a sleep advances the time by its milliseconds instead of waiting:
    // 0x100000010 + 7.
    CL_System::sleep(7);
    EXPECT_EQ(CL_System::get_time(), 0x100000017ull);
    // Restores the real clock so that later tests see real time.
    cl_test::use_real_clock();
}

TEST(System, ProcessWithoutEventsOrWindowReturns)
{
    CL_KeepAlive::process(0);
    CL_KeepAlive::process(1);
    SUCCEED();
}

} // namespace
