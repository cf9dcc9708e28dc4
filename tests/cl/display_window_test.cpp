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

// In a death test's child: exits 0 after printing the CL_Exception that start
// throws, 1 when it throws none.
[[noreturn]] void exit_with_failure_of(const std::function<void()>& start)
{
    try {
        start();
    } catch (const CL_Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(0);
    }
    std::exit(1);
}

TEST(DisplayWindowFailure, NoVideoDriverNamesTheReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
            exit_with_failure_of([] {
                CL_SetupCore core;
                CL_SetupDisplay display;
            });
        },
        ::testing::ExitedWithCode(0), "CL_SetupDisplay: SDL_Init\\(SDL_INIT_VIDEO\\) failed: .*nosuchdriver");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
            exit_with_failure_of([] {
                CL_SetupCore core;
                CL_DisplayWindow window{CL_DisplayWindowDescription()};
            });
        },
        ::testing::ExitedWithCode(0), "Unable to create window 'Untitled': .*nosuchdriver");
}

// Without a window system the game must not run unseen on a driver that shows nothing.
TEST(DisplayWindowFailure, NoWindowSystemIsRefusedUnlessAHeadlessDriverIsAskedFor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            exit_with_failure_of([] {
                CL_SetupCore core;
                CL_SetupDisplay display;
            });
        },
        ::testing::ExitedWithCode(0), "CL_SetupDisplay: ");
    // Asked for by name, the headless driver is fine (the tests run on it).
    CL_SetupCore core;
    EXPECT_NO_THROW(CL_SetupDisplay());
}

} // namespace
