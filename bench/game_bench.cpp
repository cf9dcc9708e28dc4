// The game's start-up and one flying frame on the real level, each beside the
// same work written directly against SDL2, SDL2_image, SDL2_ttf and
// SDL2_mixer, a memcpy of one frame as the yardstick, and the frame rate the
// game's own loop holds.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cl/cl.h"
#include "cl/test_seams.h"
#include "game/owl.h"
#include "game/program.h"
#include "game/world.h"

namespace {

constexpr int W = 1024, H = 768;

// Runs in the game's data folder while it lives.
struct InDataFolder {
    InDataFolder() : old(std::filesystem::current_path())
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::filesystem::current_path(std::filesystem::path(BRINDLEFALL_SOURCE_DIR) / "data");
    }
    ~InDataFolder() { std::filesystem::current_path(old); }
    std::filesystem::path old;
};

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

std::string font_file(const char* family)
{
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

// The game's scene written directly against SDL: the background as a
// texture, the sprites as run-length encoded surfaces blitted onto the
// window's surface, the texts as textures made again only when they change.
struct PlainScene {
    PlainScene()
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) std::abort();
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        TTF_Init();
        Mix_Init(MIX_INIT_OGG);
        window = SDL_CreateWindow("Brindlefall", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, W, H,
                                  SDL_WINDOW_SHOWN);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!window || !renderer) std::abort();
        if (Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 2, 2048, nullptr, 0) != 0) std::abort();
        SDL_Surface* image = IMG_Load("Gfx/background.png");
        if (!image) std::abort();
        background = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
        obstacle = load("Gfx/obstacle.png");
        owl_fly[0] = load("Gfx/owl_fly1.png");
        owl_fly[1] = load("Gfx/owl_fly2.png");
        owl_sit = load("Gfx/owl_sit.png");
        owl_crash = load("Gfx/owl_crash.png");
        std::string arial = font_file("Arial");
        font_small = TTF_OpenFont(arial.c_str(), 25);
        font_large = TTF_OpenFont(arial.c_str(), 50);
        if (!font_small || !font_large) std::abort();
    }
    ~PlainScene()
    {
        for (SDL_Surface* s : {obstacle, owl_fly[0], owl_fly[1], owl_sit, owl_crash}) SDL_FreeSurface(s);
        for (SDL_Texture* t : {background, hud, message})
            if (t) SDL_DestroyTexture(t);
        TTF_CloseFont(font_small);
        TTF_CloseFont(font_large);
        Mix_CloseAudio();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        Mix_Quit();
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    // An image as a run-length encoded surface in the window's pixel format.
    SDL_Surface* load(const char* file)
    {
        SDL_Surface* image = IMG_Load(file);
        if (!image) std::abort();
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(image);
        if (!converted) std::abort();
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(converted, 1);
        return converted;
    }
    // A text texture, made again only when the text changes.
    void text(TTF_Font* font, SDL_Texture*& cache, std::string& cached, const std::string& s, int x, int y)
    {
        if (s != cached || !cache) {
            if (cache) SDL_DestroyTexture(cache);
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
            cache = SDL_CreateTextureFromSurface(renderer, surface);
            SDL_FreeSurface(surface);
            SDL_SetTextureBlendMode(cache, SDL_BLENDMODE_BLEND);
            cached = s;
        }
        int w = 0, h = 0;
        SDL_QueryTexture(cache, nullptr, nullptr, &w, &h);
        SDL_Rect dst{x, y - TTF_FontAscent(font), w, h};
        SDL_RenderCopy(renderer, cache, nullptr, &dst);
    }
    void sprite(SDL_Surface* image, int x, int y)
    {
        SDL_RenderFlush(renderer);
        SDL_Rect dst{x, y, image->w, image->h};
        SDL_BlitSurface(image, nullptr, SDL_GetWindowSurface(window), &dst);
    }
    // The background, the owl, the obstacle layer and the texts, presented.
    void frame(bool flying, int x, int y, int federpower, const char* say)
    {
        SDL_Rect all{0, 0, W, H};
        SDL_RenderCopy(renderer, background, nullptr, &all);
        sprite(flying ? owl_fly[0] : owl_sit, x, y);
        sprite(obstacle, 0, 0);
        text(font_small, hud, hud_text, "Federpower: " + std::to_string(federpower), 20, 20);
        if (say) text(font_large, message, message_text, say, 100, 300);
        SDL_RenderPresent(renderer);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* background = nullptr;
    SDL_Surface *obstacle = nullptr, *owl_sit = nullptr, *owl_crash = nullptr;
    SDL_Surface* owl_fly[2] = {nullptr, nullptr};
    TTF_Font *font_small = nullptr, *font_large = nullptr;
    SDL_Texture *hud = nullptr, *message = nullptr;
    std::string hud_text, message_text;
};

// The same start-up straight on SDL: modules, window, sound, images, fonts, first frame.
void BM_Sdl_Startup(benchmark::State& state)
{
    InDataFolder folder;
    for (auto _ : state) {
        auto scene = std::make_unique<PlainScene>();
        scene->frame(false, 30, 622, 1000, "Fly to the nest!");
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Sdl_Startup)->Unit(benchmark::kMillisecond);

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

// The same frame straight on SDL.
void BM_Sdl_FlyingFrame(benchmark::State& state)
{
    InDataFolder folder;
    PlainScene scene;
    for (auto _ : state) scene.frame(true, 300, 300, 999, nullptr);
}
BENCHMARK(BM_Sdl_FlyingFrame)->Unit(benchmark::kMicrosecond);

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
