// The cost of loading resources and drawing a game frame through the layer,
// each beside the same work written directly against SDL2, libpng and
// SDL2_ttf, and a memcpy of one frame as the yardstick.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "cl/display_window.h"
#include "cl/draw.h"
#include "cl/exception.h"
#include "cl/font.h"
#include "cl/resource_manager.h"
#include "cl/setup.h"
#include "cl/sprite.h"
#include "cl/test_seams.h"
#include "cl/texture.h"
#include "png_surface.h"

namespace {

// Window and frame size in pixels; every pixel buffer here has 4 bytes per pixel, so one frame is
// 1024 * 768 * 4 = 3,145,728 bytes.
constexpr int W = 1024, H = 768;

// The document and images, made once in a temporary folder of this process
// alone (two runs side by side must not write each other's files), removed
// at the end.
struct Data {
    std::string dir;
    std::string document;
    Data()
    {
        // mkdtemp rewrites the trailing XXXXXX of dir in place to a unique name, so the path must
        // end in exactly those six characters; on failure nothing has been written yet.
        dir = (std::filesystem::temp_directory_path() / "brindlefall-resources-bench.XXXXXX").string();
        if (!mkdtemp(dir.data())) throw CL_Exception("Unable to make a folder " + dir + ": " + std::strerror(errno));
        CL_PixelBuffer background(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Each channel stays within a byte: at the far corner x / 4 = 1023 / 4 = 255, y /
                // 3 = 767 / 3 = 255 and (x + y) / 7 = 1790 / 7 = 255.
                uint8_t* p = background.get_data() + (y * W + x) * 4;
                p[0] = uint8_t(x / 4), p[1] = uint8_t(y / 3), p[2] = uint8_t((x + y) / 7), p[3] = 255;
            }
        cl_test::save_png(background, dir + "/background.png");
        // Two 64x64 frames side by side: a disc on transparency.
        CL_PixelBuffer owl(128, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                // cx is the centre of the left frame (32) or the right frame (96); with radius 28
                // each disc leaves a 4-pixel transparent margin in its 64-pixel frame.
                const int cx = x < 64 ? 32 : 96;
                uint8_t* p = owl.get_data() + (y * 128 + x) * 4;
                const bool in = (x - cx) * (x - cx) + (y - 32) * (y - 32) < 28 * 28;
                p[0] = 160, p[1] = 110, p[2] = 40, p[3] = in ? 255 : 0;
            }
        cl_test::save_png(owl, dir + "/owl.png");
        // The obstacle layer: mostly transparent, ground and a few trees opaque.
        CL_PixelBuffer overlay(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t* p = overlay.get_data() + (y * W + x) * 4;
                // Ground lies below a wave that swings 20 pixels around y 700; trees are 49-pixel
                // strips (x % 250 from 201 to 249) every 250 pixels, below y 450.
                const bool ground = y > 700 - int(20 * std::sin(x / 60.0));
                const bool tree = (x % 250) > 200 && y > 450;
                if (ground || tree) p[0] = 30, p[1] = 90, p[2] = 20, p[3] = 255;
            }
        cl_test::save_png(overlay, dir + "/obstacle.png");
        document = dir + "/resources.xml";
        // The ids background, owl and obstacle are the names the loaders below ask for; the owl's
        // grid cuts its 128x64 image into the two 64x64 frames that BM_SdlFrame copies with its
        // frame rectangle.
        std::ofstream(document) << "<resources>\n"
                                   "  <texture name=\"background\" file=\"background.png\"/>\n"
                                   "  <sprite name=\"owl\"><image file=\"owl.png\"><grid size=\"64,64\" "
                                   "array=\"2,1\"/></image></sprite>\n"
                                   "  <sprite name=\"obstacle\"><image file=\"obstacle.png\"/></sprite>\n"
                                   "</resources>\n";
    }
    ~Data()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Members are built in declaration order, so the setup objects exist before Data makes its pixel
// buffers and the window, and are destroyed after both.
struct Layer {
    CL_SetupCore core;
    CL_SetupDisplay display;
    CL_SetupSWRender swrender;
    Data data;
    CL_DisplayWindow window;
    Layer()
    {
        CL_DisplayWindowDescription desc;
        desc.set_title("bench");
        desc.set_size(CL_Size(W, H), true);
        window = CL_DisplayWindow(desc);
    }
};

// Built on the first benchmark that calls it and shared by all later ones, so the files are
// written once per run and removed at program exit.
Layer& layer()
{
    static Layer instance;
    return instance;
}

void BM_MemcpyFrame(benchmark::State& state)
{
    // DoNotOptimize and ClobberMemory below make the copy count as observed, so it cannot be
    // dropped or merged across iterations.
    std::vector<uint8_t> from(size_t(W) * H * 4, 1), to(size_t(W) * H * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

void BM_LayerLoad(benchmark::State& state)
{
    Layer& l = layer();
    CL_GraphicContext& gc = l.window.get_gc();
    for (auto _ : state) {
        // Everything is made inside the loop, so each iteration pays for reading the document,
        // building the texture and sprite, and destroying them; get_frame_count keeps the sprite
        // in use.
        CL_ResourceManager resources(l.data.document);
        CL_Texture background(gc, "background", &resources);
        CL_Sprite owl(gc, "owl", &resources);
        benchmark::DoNotOptimize(owl.get_frame_count());
    }
}
BENCHMARK(BM_LayerLoad)->Unit(benchmark::kMillisecond);

void BM_SdlLoad(benchmark::State& state)
{
    Layer& l = layer();
    // A software renderer on a hidden window, matching the layer's software renderer; the window
    // is recovered from the renderer at the end to destroy it.
    SDL_Renderer* renderer =
        SDL_CreateRenderer(SDL_CreateWindow("sdl", 0, 0, W, H, SDL_WINDOW_HIDDEN), -1, SDL_RENDERER_SOFTWARE);
    for (auto _ : state) {
        // The path is built inside the loop, as the layer side also resolves file names on each
        // load.
        SDL_Surface* bg = load_png_surface((l.data.dir + "/background.png").c_str());
        SDL_Texture* bg_texture = SDL_CreateTextureFromSurface(renderer, bg);
        SDL_Surface* owl = load_png_surface((l.data.dir + "/owl.png").c_str());
        SDL_Texture* owl_texture = SDL_CreateTextureFromSurface(renderer, owl);
        // Only the owl is blended, since its transparent surround must not cover what lies beneath
        // it.
        SDL_SetTextureBlendMode(owl_texture, SDL_BLENDMODE_BLEND);
        benchmark::DoNotOptimize(owl_texture);
        // Surfaces and textures are freed each iteration so teardown is timed as it is on the
        // layer side.
        SDL_FreeSurface(bg);
        SDL_FreeSurface(owl);
        SDL_DestroyTexture(bg_texture);
        SDL_DestroyTexture(owl_texture);
    }
    // The window is fetched before its renderer is destroyed, as it cannot be asked for
    // afterwards.
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_SdlLoad)->Unit(benchmark::kMillisecond);

// Background, two sprites, the full-window overlay, two texts, present.
void BM_LayerFrame(benchmark::State& state)
{
    Layer& l = layer();
    CL_GraphicContext& gc = l.window.get_gc();
    CL_ResourceManager resources(l.data.document);
    CL_Texture background(gc, "background", &resources);
    CL_Sprite owl(gc, "owl", &resources);
    CL_Sprite owl2(gc, "owl", &resources);
    CL_Sprite obstacle(gc, "obstacle", &resources);
    CL_Font small(gc, "Arial", 25);
    CL_Font large(gc, "Arial", 50);
    // A bit mask of the frame's parts: 1 background, 2 the two owls, 4 the overlay, 8 the texts,
    // 16 presenting; without 16 the pixels are read back instead of presented.
    const int parts = int(state.range(0));
    for (auto _ : state) {
        if (parts & 1) {
            gc.set_texture(0, background);
            CL_Draw::texture(gc, CL_Rectf(0, 0, float(W), float(H)));
            gc.reset_texture(0);
        }
        if (parts & 2) {
            owl.draw(gc, 30, 622);
            owl2.draw(gc, 500, 300);
        }
        if (parts & 4) obstacle.draw(gc, 0, 0);
        if (parts & 8) {
            small.draw_text(gc, 20, 20, "Federpower: 1000");
            large.draw_text(gc, 100, 300, "Fly to the nest!");
        }
        if (parts & 16) l.window.flip(0);
        else cl_test::read_pixels(l.window);
    }
}
// Arg 31 is the whole frame; each single part runs with 16 beside Arg 16 alone, so a part's cost
// is its time minus that of presenting only.
BENCHMARK(BM_LayerFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(31)
    ->Arg(1 | 16)
    ->Arg(2 | 16)
    ->Arg(4 | 16)
    ->Arg(8 | 16)
    ->Arg(16);

void BM_SdlFrame(benchmark::State& state)
{
    Layer& l = layer();
    SDL_Window* window = SDL_CreateWindow("sdl", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    auto load = [&](const char* name) {
        SDL_Surface* surface = load_png_surface((l.data.dir + "/" + name).c_str());
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_FreeSurface(surface);
        return texture;
    };
    SDL_Texture* background = load("background.png");
    // The background is opaque and fills the window, so blending is switched off for it.
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
    SDL_Texture* owl = load("owl.png");
    SDL_Texture* obstacle = load("obstacle.png");
    // The font file is taken from a layer font so both sides rasterise the same face.
    const std::string font_file = CL_Font(l.window.get_gc(), "Arial", 25).get_file();
    TTF_Font* small = TTF_OpenFont(font_file.c_str(), 22);
    TTF_Font* large = TTF_OpenFont(font_file.c_str(), 44);
    auto text = [&](TTF_Font* font, const char* s) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s, SDL_Color{255, 255, 255, 255});
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_FreeSurface(surface);
        return texture;
    };
    // The texts become textures once, before the loop, so each frame only copies them.
    SDL_Texture* text1 = text(small, "Federpower: 1000");
    SDL_Texture* text2 = text(large, "Fly to the nest!");
    auto copy = [&](SDL_Texture* t, const SDL_Rect* src, int x, int y) {
        int w, h;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        // The destination takes the source rectangle's size when one is given, else the texture's,
        // so the owl is drawn as one 64x64 frame, not its whole 128x64 image.
        SDL_Rect dst{x, y, src ? src->w : w, src ? src->h : h};
        SDL_RenderCopy(renderer, t, src, &dst);
    };
    const SDL_Rect frame{0, 0, 64, 64};
    for (auto _ : state) {
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        copy(owl, &frame, 30, 622);
        copy(owl, &frame, 500, 300);
        copy(obstacle, nullptr, 0, 0);
        // A TTF surface starts at the line's top, so shifting it up by the ascent puts the
        // baseline at the given y.
        copy(text1, nullptr, 20, 20 - TTF_FontAscent(small));
        copy(text2, nullptr, 100, 300 - TTF_FontAscent(large));
        SDL_RenderPresent(renderer);
    }
    // Textures go before the renderer that made them, and the renderer before its window.
    for (SDL_Texture* t : {background, owl, obstacle, text1, text2}) SDL_DestroyTexture(t);
    TTF_CloseFont(small);
    TTF_CloseFont(large);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_SdlFrame)->Unit(benchmark::kMicrosecond);

} // namespace
