// The game's start-up, one flying frame on the real level and the frame rate
// its own loop holds, with a memcpy of one frame as the yardstick. The same
// work written directly against SDL is in game_sdl_bench.cpp, in the same
// binary, so that the two can be compared.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "cl/cl.h"
#include "cl/test_seams.h"
#include "data_folder.h"
#include "game/owl.h"
#include "game/program.h"
#include "game/world.h"

namespace {

constexpr int W = 1024, H = 768;

void reset_globals()
{
    federpower = 1000;
    thrust_up = thrust_left = thrust_right = 0;
    key_up_held = key_left_held = key_right_held = false;
    game_state = state_ready;
    last_time = 0;
}

// From the program's main function to the first presented frame.
void BM_Game_Startup(benchmark::State& state)
{
    InDataFolder folder;
    const std::vector<CL_String8> args = {"brindlefall"};
    for (auto _ : state) {
        reset_globals();
        cl_test::set_flip_hook([&] {
            state.PauseTiming();
            cl_test::inject_window_close();
        });
        if (Program::main(args) != 0) state.SkipWithError("the game failed to start");
        cl_test::set_flip_hook({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Game_Startup)->Unit(benchmark::kMillisecond);

// The layer's modules, a window and a World built on the real level, its
// construction ended after one frame; the owl is left flying in open air.
struct GameScene {
    GameScene()
    {
        reset_globals();
        cl_test::use_manual_clock(1000);
        CL_DisplayWindowDescription desc;
        desc.set_title("Brindlefall");
        desc.set_size(CL_Size(W, H), true);
        window = CL_DisplayWindow(desc, CL_DisplayTarget());
        cl_test::set_flip_hook([] { cl_test::inject_window_close(); });
        world = std::make_unique<World>(window);
        cl_test::set_flip_hook({});
        CL_InputEvent up;
        up.type = CL_InputEvent::pressed;
        up.id = CL_KEY_UP;
        world->on_key_down(up, CL_InputState());
        world->owl->pos_x = 300;
        world->owl->pos_y = 300;
        world->owl_outlines[0].set_translation(300, 300);
        world->owl_outlines[1].set_translation(300, 300);
    }
    ~GameScene()
    {
        world.reset();
        window = CL_DisplayWindow();
        cl_test::use_real_clock();
        reset_globals();
    }
    InDataFolder folder;
    CL_SetupCore core;
    CL_SetupDisplay display;
    CL_SetupSWRender swrender;
    CL_DisplayWindow window;
    std::unique_ptr<World> world;
};

// One flying frame: the update (touch test, flight step, objects, decay), the
// drawing and the flip. The clock stands still, so the owl stays in open air.
void BM_Game_FlyingFrame(benchmark::State& state)
{
    GameScene scene;
    for (auto _ : state) {
        scene.world->update();
        scene.world->draw();
        scene.window.flip(0);
    }
    if (game_state != state_flying) state.SkipWithError("the flight ended");
}
BENCHMARK(BM_Game_FlyingFrame)->Unit(benchmark::kMicrosecond);

// The yardstick: one copy of a whole 1024x768 RGBA frame.
void BM_Game_MemcpyFrame(benchmark::State& state)
{
    std::vector<uint8_t> from(size_t(W) * H * 4, 7), to(size_t(W) * H * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Game_MemcpyFrame)->Unit(benchmark::kMicrosecond);

// The frame rate that the game's own loop holds on the real clock: 100
// frames of the ready state, paced by flip(1).
void BM_Game_FrameRate(benchmark::State& state)
{
    InDataFolder folder;
    CL_SetupCore core;
    CL_SetupDisplay display;
    CL_SetupSWRender swrender;
    double fps = 0;
    for (auto _ : state) {
        reset_globals();
        CL_DisplayWindowDescription desc;
        desc.set_title("Brindlefall");
        desc.set_size(CL_Size(W, H), true);
        CL_DisplayWindow window(desc, CL_DisplayTarget());
        int flips = 0;
        std::chrono::steady_clock::time_point first;
        cl_test::set_flip_hook([&] {
            if (++flips == 1) first = std::chrono::steady_clock::now();
            if (flips == 101) {
                double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
                fps = 100 / seconds;
                cl_test::inject_window_close();
            }
        });
        World world(window);
        cl_test::set_flip_hook({});
    }
    state.counters["fps"] = fps;
}
BENCHMARK(BM_Game_FrameRate)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
