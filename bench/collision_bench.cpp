// Outline building and collision tests (unturned and turned) against plain
// pixel loops over the same images.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "cl/collision_outline.h"

namespace {

constexpr int scene_w = 1024, scene_h = 768, owl_size = 64;

void set_solid(CL_PixelBuffer& image, int x, int y, uint8_t alpha)
{
    uint8_t* p = image.get_data() + (static_cast<size_t>(y) * image.get_width() + x) * 4;
    p[0] = 90, p[1] = 120, p[2] = 60, p[3] = alpha;
}

// Mostly clear: a ground band with a ragged top, ragged blobs floating above
// it and pillars hanging from the top, edges roughened pixel by pixel.
CL_PixelBuffer make_scenery()
{
    CL_PixelBuffer image(scene_w, scene_h);
    std::mt19937 rng(12345);
    std::vector<int> ground(scene_w);
    double g = 620;
    for (int x = 0; x < scene_w; ++x) {
        g = std::clamp(g + static_cast<int>(rng() % 7) - 3, 560.0, 700.0);
        ground[x] = static_cast<int>(g);
    }
    struct Blob {
        double cx, cy, r;
    };
    const Blob blobs[] = {{260, 330, 90}, {560, 250, 120}, {820, 380, 80}, {420, 520, 50}};
    for (int y = 0; y < scene_h; ++y)
        for (int x = 0; x < scene_w; ++x) {
            const int jitter = static_cast<int>(rng() % 4);
            bool solid = y + jitter > ground[x];
            for (const Blob& b : blobs) {
                const double a = std::atan2(y - b.cy, x - b.cx);
                const double edge = b.r + 8 * std::sin(5 * a) + 4 * std::sin(13 * a) + jitter;
                solid = solid || std::hypot(x - b.cx, y - b.cy) < edge;
            }
            solid = solid || (x % 256 > 120 && x % 256 < 150 + jitter && y < 120 + 20 * std::sin(x * 0.1) + jitter);
            if (solid) set_solid(image, x, y, static_cast<uint8_t>(200 + rng() % 56));
        }
    return image;
}

// A 64x64 bird: an oval body, a round head and two swept wings.
CL_PixelBuffer make_owl()
{
    CL_PixelBuffer image(owl_size, owl_size);
    for (int y = 0; y < owl_size; ++y)
        for (int x = 0; x < owl_size; ++x) {
            const double bx = (x - 32) / 14.0, by = (y - 38) / 20.0;
            const bool body = bx * bx + by * by < 1;
            const bool head = std::hypot(x - 32, y - 14) < 11;
            const bool wing = y > 20 && y < 44 && std::abs(x - 32) < 31 && y - 20 > (std::abs(x - 32) - 10) / 2;
            if (body || head || wing) set_solid(image, x, y, 255);
        }
    return image;
}

std::vector<uint8_t> mask_of(const CL_PixelBuffer& image)
{
    std::vector<uint8_t> mask(static_cast<size_t>(image.get_width()) * image.get_height());
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = image.get_data()[i * 4 + 3] >= 128;
    return mask;
}

struct Scene {
    CL_PixelBuffer scenery = make_scenery();
    CL_PixelBuffer owl = make_owl();
    CL_CollisionOutline scenery_outline{scenery, 128, accuracy_high, true};
    CL_CollisionOutline owl_outline{owl, 128, accuracy_high, true};
    std::vector<uint8_t> scenery_mask = mask_of(scenery);
    std::vector<uint8_t> owl_mask = mask_of(owl);
    // The same bird turned by 30 degrees about its centre, as missiles and
    // buildings are turned: its points are placed in floating point.
    CL_CollisionOutline turned_owl_outline{owl, 128, accuracy_high, true};
    CL_Point far{20, 440}, touching, deep, turned_touching;

    Scene()
    {
        // Just touching: lower the owl over the ground until the outlines first meet.
        touching = {600, 400};
        for (; touching.y < scene_h; ++touching.y)
            if (collide_at(touching)) break;
        // Deep in the ragged edge: the owl's middle on the ground's top.
        deep = {300, 0};
        for (; deep.y < scene_h; ++deep.y)
            if (scenery_mask[static_cast<size_t>(deep.y + 32) * scene_w + deep.x + 32]) break;
        turned_owl_outline.set_angle(CL_Angle(30, cl_degrees));
        turned_touching = {600, 400};
        for (; turned_touching.y < scene_h; ++turned_touching.y)
            if (turned_collide_at(turned_touching)) break;
    }
    bool collide_at(CL_Point p)
    {
        owl_outline.set_translation(static_cast<float>(p.x), static_cast<float>(p.y));
        return scenery_outline.collide(owl_outline, true);
    }
    bool turned_collide_at(CL_Point p)
    {
        turned_owl_outline.set_translation(static_cast<float>(p.x), static_cast<float>(p.y));
        return scenery_outline.collide(turned_owl_outline, true);
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_PlainPassOverPixels(benchmark::State& state)
{
    const CL_PixelBuffer& image = scene().scenery;
    const uint8_t* data = image.get_data();
    const size_t pixels = static_cast<size_t>(image.get_width()) * image.get_height();
    for (auto _ : state) {
        unsigned solid = 0;
        for (size_t i = 0; i < pixels; ++i) solid += data[i * 4 + 3] >= 128;
        benchmark::DoNotOptimize(solid);
    }
}
BENCHMARK(BM_PlainPassOverPixels)->Unit(benchmark::kMicrosecond);

void BM_BuildSceneryOutline(benchmark::State& state, CL_OutlineAccuracy accuracy)
{
    const CL_PixelBuffer& image = scene().scenery;
    size_t points = 0;
    for (auto _ : state) {
        CL_CollisionOutline outline(image, 128, accuracy, true);
        points = 0;
        for (const auto& c : outline.get_contours()) points += c.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK_CAPTURE(BM_BuildSceneryOutline, high, accuracy_high)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildSceneryOutline, raw, accuracy_raw)->Unit(benchmark::kMicrosecond);

// The AND of the owl's mask with the scenery's under it, every pixel.
void BM_MaskOverlap(benchmark::State& state, CL_Point Scene::*where)
{
    Scene& s = scene();
    const CL_Point p = s.*where;
    for (auto _ : state) {
        uint8_t any = 0;
        for (int y = 0; y < owl_size; ++y) {
            const uint8_t* a = s.owl_mask.data() + static_cast<size_t>(y) * owl_size;
            const uint8_t* b = s.scenery_mask.data() + static_cast<size_t>(p.y + y) * scene_w + p.x;
            for (int x = 0; x < owl_size; ++x) any |= a[x] & b[x];
        }
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK_CAPTURE(BM_MaskOverlap, touching, &Scene::touching);
BENCHMARK_CAPTURE(BM_MaskOverlap, deep, &Scene::deep);

void BM_Collide(benchmark::State& state, CL_Point Scene::*where, bool expected)
{
    Scene& s = scene();
    if (s.collide_at(s.*where) != expected) {
        state.SkipWithError("unexpected collide result at the chosen place");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(s.scenery_outline.collide(s.owl_outline, true));
}
BENCHMARK_CAPTURE(BM_Collide, far, &Scene::far, false);
BENCHMARK_CAPTURE(BM_Collide, touching, &Scene::touching, true);
BENCHMARK_CAPTURE(BM_Collide, deep, &Scene::deep, true);

// As in play: the owl's outline moves before every test, so its points are placed anew.
void BM_CollideAfterMove(benchmark::State& state, CL_Point Scene::*where)
{
    Scene& s = scene();
    const CL_Point p = s.*where;
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        s.owl_outline.set_translation(static_cast<float>(p.x + step), static_cast<float>(p.y));
        benchmark::DoNotOptimize(s.scenery_outline.collide(s.owl_outline, true));
    }
}
BENCHMARK_CAPTURE(BM_CollideAfterMove, far, &Scene::far);
BENCHMARK_CAPTURE(BM_CollideAfterMove, deep, &Scene::deep);

// The turned bird: placed once, then tested where it stands.
void BM_CollideTurned(benchmark::State& state, CL_Point Scene::*where, bool expected)
{
    Scene& s = scene();
    if (s.turned_collide_at(s.*where) != expected) {
        state.SkipWithError("unexpected collide result at the chosen place");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(s.scenery_outline.collide(s.turned_owl_outline, true));
}
BENCHMARK_CAPTURE(BM_CollideTurned, far, &Scene::far, false);
BENCHMARK_CAPTURE(BM_CollideTurned, touching, &Scene::turned_touching, true);
BENCHMARK_CAPTURE(BM_CollideTurned, deep, &Scene::deep, true);

// The turned bird moving before every test: its points are turned and placed anew.
void BM_CollideTurnedAfterMove(benchmark::State& state, CL_Point Scene::*where)
{
    Scene& s = scene();
    const CL_Point p = s.*where;
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        s.turned_owl_outline.set_translation(static_cast<float>(p.x + step), static_cast<float>(p.y));
        benchmark::DoNotOptimize(s.scenery_outline.collide(s.turned_owl_outline, true));
    }
}
BENCHMARK_CAPTURE(BM_CollideTurnedAfterMove, far, &Scene::far);
BENCHMARK_CAPTURE(BM_CollideTurnedAfterMove, deep, &Scene::deep);

} // namespace
