// The game's start-up and one flying frame written directly against SDL2,
// libpng, SDL2_ttf and SDL2_mixer, to compare with the same work done by
// the game (game_bench.cpp).
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data_folder.h"
#include "png_surface.h"

namespace {

constexpr int W = 1024, H = 768;

// Asks fontconfig for the file of the closest match to a family name. It returns an empty string
// when nothing matches, which makes the later TTF_OpenFont calls fail and abort.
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
    // The path is copied out before match is destroyed, since file points into match's storage.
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
        // Must be set before SDL_Init; it keeps SDL from installing its own handlers for SIGINT
        // and SIGTERM.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) std::abort();
        TTF_Init();
        Mix_Init(MIX_INIT_OGG);
        window =
            SDL_CreateWindow("Brindlefall", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, W, H, SDL_WINDOW_SHOWN);
        // Set after the window but before the renderer, as in plain_loop, so the software renderer
        // draws into the window's framebuffer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!window || !renderer) std::abort();
        if (Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 2, 2048, nullptr, 0) != 0) std::abort();
        SDL_Surface* image = load_png_surface("Gfx/background.png");
        if (!image) std::abort();
        background = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        // With blending off, the background simply overwrites the whole window each frame.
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
        // hud and message stay null until text first runs for them, hence the checks. Textures go
        // before their renderer, audio is closed before Mix_Quit, and SDL_Quit runs last.
        for (SDL_Texture* t : {background, hud, message})
            if (t) SDL_DestroyTexture(t);
        TTF_CloseFont(font_small);
        TTF_CloseFont(font_large);
        Mix_CloseAudio();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        Mix_Quit();
        TTF_Quit();
        SDL_Quit();
    }
    // An image as a run-length encoded surface in the window's pixel format.
    SDL_Surface* load(const char* file)
    {
        SDL_Surface* image = load_png_surface(file);
        if (!image) std::abort();
        // Conversion yields a new surface, so the loaded one is freed at once; any failure aborts
        // the run.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(image);
        if (!converted) std::abort();
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
        // Run-length encoding lets blits skip runs of fully transparent pixels.
        SDL_SetSurfaceRLE(converted, 1);
        return converted;
    }
    // A text texture, made again only when the text changes.
    void text(TTF_Font* font, SDL_Texture*& cache, std::string& cached, const std::string& s, int x, int y)
    {
        // The texture is rebuilt when the text differs from the cached one or when no texture
        // exists yet. The second test covers a first call whose text equals the empty cached
        // string.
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
        // y is the baseline, so the top is y minus the font's ascent: with an ascent of 46, a text
        // at y = 300 starts at row 254.
        SDL_Rect dst{x, y - TTF_FontAscent(font), w, h};
        SDL_RenderCopy(renderer, cache, nullptr, &dst);
    }
    void sprite(SDL_Surface* image, int x, int y)
    {
        // Copies queued on the renderer, such as the background, are drawn out first; without this
        // the blit onto the window surface would end up under them.
        SDL_RenderFlush(renderer);
        SDL_Rect dst{x, y, image->w, image->h};
        SDL_BlitSurface(image, nullptr, SDL_GetWindowSurface(window), &dst);
    }
    // The background, the owl, the obstacle layer and the texts, presented.
    void frame(bool flying, int x, int y, int federpower, const char* say)
    {
        SDL_Rect all{0, 0, W, H};
        // Drawing order is background, owl, obstacle over the owl, then the texts, which stay
        // queued until the present draws them.
        SDL_RenderCopy(renderer, background, nullptr, &all);
        sprite(flying ? owl_fly[0] : owl_sit, x, y);
        sprite(obstacle, 0, 0);
        // In the flying benchmark the value stays 999, so this texture is made once and then only
        // copied.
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
        // Each iteration times building the scene and its first frame; only the teardown is left
        // out, by pausing the timer around reset.
        auto scene = std::make_unique<PlainScene>();
        scene->frame(false, 30, 622, 1000, "Fly to the nest!");
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Sdl_Startup)->Unit(benchmark::kMillisecond);

// The same frame straight on SDL.
void BM_Sdl_FlyingFrame(benchmark::State& state)
{
    InDataFolder folder;
    // Built once outside the loop, so each iteration is one frame with the flying sprite and no
    // message.
    PlainScene scene;
    for (auto _ : state) scene.frame(true, 300, 300, 999, nullptr);
}
BENCHMARK(BM_Sdl_FlyingFrame)->Unit(benchmark::kMicrosecond);

} // namespace
