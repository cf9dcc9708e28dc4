// What the game's objects cost on the real level: creating, updating and
// drawing 1 to 1,000 missiles or buildings in a World, per object, and the
// resident memory each one adds while it lives.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <type_traits>
#include <vector>

#include "cl/cl.h"
#include "cl/test_seams.h"
#include "data_folder.h"
#include "game/building.h"
#include "game/missile.h"
#include "game/owl.h"
#include "game/world.h"

namespace {

constexpr int W = 1024, H = 768;

// Resident bytes of the process now; 0 when /proc cannot tell.
long resident_bytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * sysconf(_SC_PAGESIZE);
}

// The layer's modules, a window, the sound output and a World on the real
// level whose construction ended after one frame, with the flight started.
struct ObjectScene {
    ObjectScene()
    {
        federpower = 1000;
        thrust_up = thrust_left = thrust_right = 0;
        key_up_held = key_left_held = key_right_held = false;
        game_state = state_ready;
        last_time = 0;
        cl_test::use_manual_clock(1000);
        CL_DisplayWindowDescription desc;
        desc.set_title("Brindlefall");
        desc.set_size(CL_Size(W, H), true);
        window = CL_DisplayWindow(desc, CL_DisplayTarget());
        output = CL_SoundOutput(44100, 50);
        cl_test::set_flip_hook([] { cl_test::inject_window_close(); });
        world = std::make_unique<World>(window);
        cl_test::set_flip_hook({});
        game_state = state_flying;
    }
    ~ObjectScene()
    {
        world.reset();
        output = CL_SoundOutput();
        window = CL_DisplayWindow();
        cl_test::use_real_clock();
        game_state = state_ready;
    }

    // Object i of a batch, placed on a 40-column grid over the window and
    // listed in the world; missiles get turned headings and stand still.
    template <class Kind>
    Kind* make(int i)
    {
        const int x = 12 + (i % 40) * 25, y = 12 + (i / 40) * 30;
        if constexpr (std::is_same_v<Kind, Missile>) {
            auto* missile = new Missile(world.get(), nullptr);
            missile->set_pos(x, y);
            missile->set_angle(float((i * 37) % 360));
            missile->set_speed(0);
            world->add_object(missile);
            return missile;
        } else {
            auto* building = new Building(0, world.get());
            building->set_pos(x, y);
            world->add_object(building);
            return building;
        }
    }

    // Takes the objects out of the world's list and deletes them.
    void remove(std::vector<GameObject*>& objects)
    {
        for (GameObject* object : objects) {
            world->objects.remove(object);
            delete object;
        }
        objects.clear();
    }

    InDataFolder folder;
    CL_SetupCore core;
    CL_SetupDisplay display;
    CL_SetupSWRender swrender;
    CL_SetupSound sound{false};
    CL_DisplayWindow window;
    CL_SoundOutput output;
    std::unique_ptr<World> world;
};

// Seconds per object, from the objects handled in all iterations.
benchmark::Counter per_object(benchmark::State& state, int count)
{
    return benchmark::Counter(double(count) * double(state.iterations()),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A batch of count objects made one after the other: with nothing of their
// kind alive before it (beside_one 0), so that the first pays for decoding
// what they share, or beside one that lives on (beside_one 1). Freed memory
// goes back to the system between batches so that the resident growth is
// the batch's own.
template <class Kind>
void BM_Objects_Create(benchmark::State& state)
{
    const int count = int(state.range(0));
    ObjectScene scene;
    std::vector<GameObject*> resident;
    if (state.range(1)) resident.push_back(scene.make<Kind>(0));
    std::vector<GameObject*> objects;
    objects.reserve(size_t(count));
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const long before = resident_bytes();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) objects.push_back(scene.make<Kind>(i));
        state.PauseTiming();
        added += double(resident_bytes() - before);
        scene.remove(objects);
        state.ResumeTiming();
    }
    state.counters["per_object"] = per_object(state, count);
    state.counters["KB_per_object"] = added / 1024.0 / (double(count) * double(state.iterations()));
    scene.remove(resident);
}
BENCHMARK_TEMPLATE(BM_Objects_Create, Missile)
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->ArgNames({"count", "beside_one"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Objects_Create, Building)
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->ArgNames({"count", "beside_one"})
    ->Unit(benchmark::kMillisecond);

// One 10 ms update of every object of a batch (missiles stand still, so each
// one's hit test walks the whole list every time).
template <class Kind>
void BM_Objects_Update(benchmark::State& state)
{
    const int count = int(state.range(0));
    ObjectScene scene;
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(scene.make<Kind>(i));
    for (auto _ : state)
        for (GameObject* object : objects) benchmark::DoNotOptimize(object->update(10));
    state.counters["per_object"] = per_object(state, count);
    scene.remove(objects);
}
BENCHMARK_TEMPLATE(BM_Objects_Update, Missile)->RangeMultiplier(10)->Range(1, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Objects_Update, Building)->RangeMultiplier(10)->Range(1, 1000)->Unit(benchmark::kMicrosecond);

// Every object of a batch drawn, then the frame presented (the renderer
// draws what it queued then); 0 objects is the cost of the presenting alone.
template <class Kind>
void BM_Objects_Draw(benchmark::State& state)
{
    const int count = int(state.range(0));
    ObjectScene scene;
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(scene.make<Kind>(i));
    for (auto _ : state) {
        for (GameObject* object : objects) object->draw();
        scene.window.flip(0);
    }
    if (count > 0) state.counters["per_object"] = per_object(state, count);
    scene.remove(objects);
}
BENCHMARK_TEMPLATE(BM_Objects_Draw, Missile)
    ->Arg(0)
    ->RangeMultiplier(10)
    ->Range(1, 1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Objects_Draw, Building)
    ->Arg(0)
    ->RangeMultiplier(10)
    ->Range(1, 1000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
