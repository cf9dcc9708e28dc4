#include "cl/display_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "cl/exception.h"
#include "cl/system.h"
#include "window_fixture.h"

namespace {

TEST_F(WindowTest, CloseRequestFiresOnceAndLeavesTheWindowOpen)
{
    int closes = 0;
    CL_Slot slot = window.sig_window_close().connect([&] { ++closes; });
    cl_test::inject_window_close();
    CL_KeepAlive::process(0);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window.is_null());
    EXPECT_NO_THROW(window.flip(0));
    EXPECT_EQ(window.get_gc().get_width(), 64);
    cl_test::inject_window_close();
    CL_KeepAlive::process(0);
    EXPECT_EQ(closes, 2);
}

// The rule itself is tested in frame_pacing_test.cpp; this is its wiring:
// the window's refresh rate, the sleep on the layer's clock, the present
// time read after a late wake-up, and flip(0) passing the pacing by.
TEST_F(WindowTest, FlipPacesOnTheLayersClock)
{
    struct Case {
        const char* name;
        int hz;
        std::vector<int> intervals;
        std::vector<uint64_t> work; // ms after each flip
        std::vector<uint64_t> late; // ms that each flip's sleep wakes late
        std::vector<uint64_t> expected;
    } cases[] = {
        {"100 Hz", 0, {1, 1, 1, 1, 0, 2, 1}, {3, 2, 12, 0, 2, 4}, {0, 3}, {1000, 1013, 1023, 1035, 1035, 1055, 1065}},
        {"50 Hz", 50, {1, 1, 1}, {0, 25}, {}, {1000, 1020, 1045}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window = CL_DisplayWindow();
        CL_DisplayWindowDescription desc;
        desc.set_refresh_rate(c.hz);
        window = CL_DisplayWindow(desc);
        cl_test::use_manual_clock(1000);
        std::vector<uint64_t> times;
        size_t frame = 0;
        const auto late = [&](size_t i) { return i < c.late.size() ? c.late[i] : 0; };
        cl_test::set_oversleep(late(0));
        cl_test::set_flip_hook([&] {
            times.push_back(CL_System::get_time());
            if (frame < c.work.size()) cl_test::advance_clock(c.work[frame]);
            cl_test::set_oversleep(late(++frame));
        });
        for (int interval : c.intervals) window.flip(interval);
        cl_test::set_flip_hook({});
        EXPECT_EQ(times, c.expected);
    }
}

TEST_F(WindowTest, PacingSleepsForRealOnTheRealClock)
{
    window.flip(1);
    const uint64_t start = CL_System::get_time();
    window.flip(1);
    window.flip(1);
    EXPECT_GE(CL_System::get_time() - start, 19u);
}

TEST(DisplayWindowFailure, NoVideoDriverNamesTheReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
            try {
                CL_SetupCore core;
                CL_SetupDisplay display;
                std::exit(1);
            } catch (const CL_Exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::exit(0);
            }
        },
        ::testing::ExitedWithCode(0), "CL_SetupDisplay: SDL_Init\\(SDL_INIT_VIDEO\\) failed: .*nosuchdriver");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
            try {
                CL_SetupCore core;
                CL_DisplayWindow window{CL_DisplayWindowDescription()};
                std::exit(1);
            } catch (const CL_Exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::exit(0);
            }
        },
        ::testing::ExitedWithCode(0), "Unable to create window 'Untitled': .*nosuchdriver");
}

} // namespace
