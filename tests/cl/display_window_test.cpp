#include "cl/display_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cl/draw.h"
#include "cl/exception.h"
#include "cl/font.h"
#include "cl/resource_manager.h"
#include "cl/sprite.h"
#include "cl/system.h"
#include "cl/texture.h"
#include "support/test_support.h"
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

// Every call that draws on or uploads for a graphic context refuses an empty
// one and one whose window is gone, naming itself and the argument.
TEST_F(WindowTest, AnEmptyOrClosedGraphicContextIsRefusedNamingTheCall)
{
    CL_ResourceManager resources(test_data("outline/resources.xml"));
    CL_GraphicContext closed = window.get_gc();
    CL_Sprite sprite(closed, "two", &resources);
    CL_Font font(closed, "Arial", 25);
    window = CL_DisplayWindow();
    CL_GraphicContext empty;

    const std::pair<std::string, std::function<void(CL_GraphicContext&)>> calls[] = {
        {"CL_Texture", [](CL_GraphicContext& gc) { CL_Texture(gc, CL_PixelBuffer(2, 2)); }},
        {"CL_Texture", [&](CL_GraphicContext& gc) { CL_Texture(gc, "flat", &resources); }},
        {"CL_Sprite", [&](CL_GraphicContext& gc) { CL_Sprite(gc, "two", &resources); }},
        {"CL_Sprite::draw", [&](CL_GraphicContext& gc) { sprite.draw(gc, 0, 0); }},
        {"CL_Font", [](CL_GraphicContext& gc) { CL_Font(gc, "Arial", 25); }},
        {"CL_Font::draw_text", [&](CL_GraphicContext& gc) { font.draw_text(gc, 0, 0, "text"); }},
        {"CL_Draw::texture", [](CL_GraphicContext& gc) { CL_Draw::texture(gc, CL_Rectf(0, 0, 1, 1)); }},
    };
    const std::pair<CL_GraphicContext*, std::string> contexts[] = {
        {&empty, "the handle is empty"},
        {&closed, "the window is closed"},
    };
    for (const auto& [operation, call] : calls)
        for (const auto& [gc, why] : contexts) {
            try {
                call(*gc);
                ADD_FAILURE() << operation << ": no exception for " << why;
            } catch (const CL_Exception& e) {
                EXPECT_EQ(e.message, operation + "(gc): " + why);
            }
        }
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
        // Work past the period: the flip waits for the next tick after it.
        {"long work", {0, 25, 4}, {5080, 5090, 5120, 5130}},
    };
    for (const auto& c : cases) EXPECT_EQ(flip_times(window, c.work), c.expected) << c.name;
}

TEST_F(WindowTest, PresentsFallOnTheTicksOfTheDisplaysClock)
{
    struct Case {
        const char* name;
        // The interval of each flip, and the work done after it.
        std::vector<int> intervals;
        std::vector<uint64_t> work;
        std::vector<uint64_t> expected;
    } cases[] = {
        // A 13 ms frame misses the tick at 1020 and goes out at 1030; the next
        // frame is back on the grid.
        {"late frame", {1, 1, 1, 1}, {5, 13, 5}, {1000, 1010, 1030, 1040}},
        // Drawing that takes longer or shorter never shortens an interval.
        {"jittery frames", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 9, 5, 7, 3, 8, 4, 6},
         {1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080}},
        // After a stall the next tick, then one every 10 ms: no burst of
        // quick flips to make up the ones missed.
        {"250 ms stall", {1, 1, 1, 1, 1}, {2, 254, 2, 2}, {1000, 1010, 1270, 1280, 1290}},
        // A frame that ends exactly on a tick presents on it.
        {"ends on a tick", {1, 1, 1, 1}, {10, 20, 0}, {1000, 1010, 1030, 1040}},
        // flip(0) presents at once and leaves the ticks alone.
        {"mixed intervals", {1, 2, 0, 1, 2}, {3, 3, 3, 3}, {1000, 1020, 1023, 1030, 1050}},
        // The first paced flip sets the phase, not an unpaced one before it.
        {"unpaced first", {0, 1, 1}, {4, 3}, {1000, 1004, 1014}},
        // A late flip(2) also goes out at the next 10 ms tick.
        {"late flip(2)", {1, 2, 2}, {3, 25}, {1000, 1020, 1050}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_window(64, 48);
        cl_test::use_manual_clock(1000);
        std::vector<uint64_t> times;
        size_t frame = 0;
        cl_test::set_flip_hook([&] {
            times.push_back(CL_System::get_time());
            if (frame < c.work.size()) cl_test::advance_clock(c.work[frame++]);
        });
        for (int interval : c.intervals) window.flip(interval);
        cl_test::set_flip_hook({});
        EXPECT_EQ(times, c.expected);
    }
}

TEST_F(WindowTest, ALateWakeUpNeverShortensTheNextInterval)
{
    // The second flip wakes 3 ms after its tick; the ones after it keep
    // 9.5 ms from the previous present and are back on the grid by 1070.
    cl_test::use_manual_clock(1000);
    std::vector<uint64_t> times_us;
    cl_test::set_flip_hook([&] {
        times_us.push_back(cl_test::clock_ns() / 1000);
        cl_test::set_oversleep(times_us.size() == 1 ? 3 : 0);
    });
    for (int i = 0; i < 9; ++i) window.flip(1);
    cl_test::set_flip_hook({});
    EXPECT_EQ(times_us, (std::vector<uint64_t>{1000000, 1013000, 1022500, 1032000, 1041500, 1051000, 1060500,
                                               1070000, 1080000}));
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
    // 60 Hz: ticks every 16,666,666 ns, read back in whole milliseconds
    // (rounded down), with no millisecond rounding adding up.
    desc.set_refresh_rate(60);
    window = CL_DisplayWindow();
    window = CL_DisplayWindow(desc);
    EXPECT_EQ(flip_times(window, {0, 0, 0}), (std::vector<uint64_t>{80, 96, 113, 129}));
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
