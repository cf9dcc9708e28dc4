#pragma once
// A fixture that builds a World on an offscreen window and drives it frame by
// frame through the layer's test seams.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "cl/cl.h"
#include "cl/test_seams.h"
#include "game/game_object.h"
#include "game/owl.h"
#include "game/world.h"
#include "support/test_support.h"

// The layer's modules, set up for one test.
struct LayerSetup {
    CL_SetupCore core;
    CL_SetupDisplay display;
    CL_SetupSWRender swrender;
    CL_SetupSound sound{false};
};

// Puts the world module's variables back to their values at program start.
inline void reset_world_globals()
{
    federpower = 1000;
    thrust_up = 0;
    thrust_left = 0;
    thrust_right = 0;
    key_up_held = false;
    key_left_held = false;
    key_right_held = false;
    game_state = 0;
    last_time = 0;
}

// A key event as the keyboard's signals deliver it.
inline CL_InputEvent key_event(int id, CL_InputEvent::Type type = CL_InputEvent::pressed)
{
    CL_InputEvent e;
    e.type = type;
    e.id = id;
    return e;
}

// Takes the flip hook away when the scope ends, also by a throw: a hook that
// refers to a call's locals must not outlive them.
struct ClearFlipHook {
    ~ClearFlipHook() { cl_test::set_flip_hook({}); }
};

class WorldFixture : public ::testing::Test {
protected:
    static constexpr uint64_t clock_start = 100000;

    void SetUp() override
    {
        old_cwd = std::filesystem::current_path();
        reset_world_globals();
        cl_test::use_manual_clock(clock_start);
        setup = std::make_unique<LayerSetup>();
    }

    void TearDown() override
    {
        cl_test::set_flip_hook({});
        world.reset();
        output = CL_SoundOutput();
        window = CL_DisplayWindow();
        setup.reset();
        cl_test::use_real_clock();
        std::filesystem::current_path(old_cwd);
        reset_world_globals();
    }

    // Opens the 1024x768 window and the sound output, changes to folder and
    // builds the World there; its main loop runs `frames` frames, 10 ms apart,
    // and ends with a window close. per_frame runs in the hook of frame 1..n.
    void start(const std::string& folder, int frames = 1, std::function<void(int)> per_frame = {})
    {
        // Only one sound output may exist at a time.
        world.reset();
        output = CL_SoundOutput();
        window = CL_DisplayWindow();
        std::filesystem::current_path(folder);
        CL_DisplayWindowDescription desc;
        desc.set_title("Brindlefall");
        desc.set_size(CL_Size(1024, 768), true);
        window = CL_DisplayWindow(desc, CL_DisplayTarget());
        output = CL_SoundOutput(44100, 50);
        int frame = 0;
        ClearFlipHook clear_hook;
        cl_test::set_flip_hook([&, frames] {
            ++frame;
            cl_test::advance_clock(10);
            if (per_frame) per_frame(frame);
            if (frame == frames) cl_test::inject_window_close();
        });
        world = std::make_unique<World>(window);
        frames_in_construction = frame;
    }

    // The test data folder of the given name (tests/data/game/<name>).
    static std::string test_level(const std::string& name) { return test_data("game/" + name); }

    // Runs the world's main loop again for up to n frames, 10 ms apart;
    // per_frame runs in the hook of frame 1..n, after the flip and before the
    // messages, and may end the loop sooner by setting world->quit. Returns
    // the number of frames run.
    int run_frames(int n, std::function<void(int)> per_frame = {})
    {
        world->quit = false;
        int frame = 0;
        ClearFlipHook clear_hook;
        cl_test::set_flip_hook([&] {
            ++frame;
            cl_test::advance_clock(10);
            if (per_frame) per_frame(frame);
            if (frame >= n) world->quit = true;
        });
        world->run();
        return frame;
    }

    // One frame of logic alone: World::update ms after the previous update
    // (the clock may already have moved on in the last flip's hook).
    void step(int ms = 10)
    {
        uint32_t since = static_cast<uint32_t>(CL_System::get_time()) - last_time;
        if (static_cast<uint32_t>(ms) > since) cl_test::advance_clock(ms - since);
        world->update();
    }

    // Puts the owl and the two outlines that follow it at (x, y).
    void place_owl(float x, float y)
    {
        world->owl->pos_x = x;
        world->owl->pos_y = y;
        world->owl_outlines[0].set_translation(x, y);
        world->owl_outlines[1].set_translation(x, y);
    }

    // A key-down or key-up handed straight to the world's handler.
    void press(int key) { world->on_key_down(key_event(key), CL_InputState()); }
    void release(int key) { world->on_key_up(key_event(key, CL_InputEvent::released), CL_InputState()); }

    std::filesystem::path old_cwd;
    std::unique_ptr<LayerSetup> setup;
    CL_DisplayWindow window;
    CL_SoundOutput output;
    std::unique_ptr<World> world;
    int frames_in_construction = 0;
};
