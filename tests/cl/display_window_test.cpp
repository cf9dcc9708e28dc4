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

// Flip times on the layer's clock, with the given work done in the hook per frame.
std::vector<uint64_t> flip_times(CL_DisplayWindow& window, std::vector<uint64_t> work_ms, int interval = 1)
{
    std::vector<uint64_t> times;
    size_t frame = 0;
    cl_test::set_flip_hook([&] {
        times.push_back(CL_System::get_time());
        if (frame < work_ms.size()) cl_test::advance_clock(work_ms[frame++]);
    });
    for (size_t i = 0; i <= work_ms.size(); ++i) window.flip(interval);
    cl_test::set_flip_hook({});
    return times;
}

TEST_F(WindowTest, PacedFlipsKeepTenMillisecondsApart)
{
    cl_test::use_manual_clock(5000);
    struct Case {
        const char* name;
        std::vector<uint64_t> work;
        std::vector<uint64_t> expected;
    } cases[] = {
        // The first paced flip only records; no work means 10 ms a frame from sleeping.
        {"idle", {0, 0, 0}, {5000, 5010, 5020, 5030}},
        // Work shorter than the period is topped up to it (the period runs on
        // from the previous case's last flip at 5030).
        {"short work", {3, 9, 10}, {5040, 5050, 5060, 5070}},
        // Work past the period: no sleep at all, the next period counts from there.
        {"long work", {0, 25, 4}, {5080, 5090, 5115, 5125}},
    };
    for (const auto& c : cases) EXPECT_EQ(flip_times(window, c.work), c.expected) << c.name;
}

TEST_F(WindowTest, FlipIntervalsAndRefreshRate)
{
    cl_test::use_manual_clock(0);
    EXPECT_EQ(flip_times(window, {0, 0}, 0), (std::vector<uint64_t>{0, 0, 0})); // unpaced
    EXPECT_EQ(flip_times(window, {0, 0}, 2), (std::vector<uint64_t>{0, 20, 40}));
    CL_DisplayWindowDescription desc;
    desc.set_refresh_rate(50);
    window = CL_DisplayWindow();
    window = CL_DisplayWindow(desc);
    EXPECT_EQ(flip_times(window, {0, 0}), (std::vector<uint64_t>{40, 60, 80}));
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
