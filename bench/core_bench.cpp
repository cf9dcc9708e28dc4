// The layer's frame and full-window drawing beside the same work done
// directly with SDL, in one binary so that the two can be compared.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "cl/display_window.h"
#include "cl/draw.h"
#include "cl/pixel_buffer.h"
#include "cl/setup.h"
#include "cl/system.h"
#include "cl/texture.h"

namespace {

// The three setup members are declared before window and texture, so they are built before the
// constructor body runs and destroyed after the window and texture. The window and texture start
// empty and are assigned in the body.
struct Layer {
    Layer()
    {
        CL_DisplayWindowDescription desc;
        desc.set_title("bench");
        desc.set_size(CL_Size(1024, 768), true);
        window = CL_DisplayWindow(desc, CL_DisplayTarget());
        CL_PixelBuffer image(800, 600);
        // Each byte gets the low 8 bits of i * 7 (i = 37 gives 259, stored as 3). The next loop
        // then makes every fourth byte 255, so the image is a fixed, fully opaque pattern.
        for (int i = 0; i < 800 * 600 * 4; ++i) image.get_data()[i] = uint8_t(i * 7);
        for (int i = 0; i < 800 * 600; ++i) image.get_data()[i * 4 + 3] = 255;
        // Made from the window's graphic context, so the window must be assigned first.
        texture = CL_Texture(window.get_gc(), image);
    }
    CL_SetupCore core;
    CL_SetupDisplay display;
    CL_SetupSWRender swrender;
    CL_DisplayWindow window;
    CL_Texture texture;
};

struct PlainSdl {
    PlainSdl()
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // Set before the renderer is made, so the software renderer draws straight into the
        // window's framebuffer as the layer does.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window =
            SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768, SDL_WINDOW_SHOWN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 800, 600);
        std::vector<uint8_t> pixels(800 * 600 * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
        for (size_t i = 0; i < 800 * 600; ++i) pixels[i * 4 + 3] = 255;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), 800 * 4);
        // With blending on, every copy in the texture benchmark blends rather than just copies.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        if (!window || !renderer || !texture) std::abort();
    }
    ~PlainSdl()
    {
        // Freed in reverse order of creation: the texture belongs to the renderer, and the
        // renderer to the window.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

void BM_EmptyFrame_Layer(benchmark::State& state)
{
    Layer layer;
    for (auto _ : state) {
        layer.window.flip(0);
        CL_KeepAlive::process(0);
    }
}
BENCHMARK(BM_EmptyFrame_Layer);

void BM_EmptyFrame_Sdl(benchmark::State& state)
{
    PlainSdl sdl;
    SDL_Event event;
    for (auto _ : state) {
        SDL_RenderPresent(sdl.renderer);
        // Drains every pending event each frame, the counterpart of the layer's process(0) call.
        while (SDL_PollEvent(&event)) {
        }
    }
}
BENCHMARK(BM_EmptyFrame_Sdl);

void BM_FullWindowTexture_Layer(benchmark::State& state)
{
    Layer layer;
    CL_GraphicContext& gc = layer.window.get_gc();
    // Set once, outside the timed loop, so only the drawing and the flip are measured.
    gc.set_texture(0, layer.texture);
    // SDL queues drawing until the picture is needed: present each frame so
    // that the copy itself is counted.
    for (auto _ : state) {
        CL_Draw::texture(gc, CL_Rectf(0, 0, 1024, 768));
        layer.window.flip(0);
    }
}
BENCHMARK(BM_FullWindowTexture_Layer);

void BM_FullWindowTexture_Sdl(benchmark::State& state)
{
    PlainSdl sdl;
    const SDL_Rect src{0, 0, 800, 600};
    const SDL_FRect dst{0, 0, 1024, 768};
    for (auto _ : state) {
        SDL_SetTextureColorMod(sdl.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdl.texture, 255);
        // The whole 800x600 texture is stretched over the 1024x768 window, a scale of 1.28 on both
        // axes.
        SDL_RenderCopyF(sdl.renderer, sdl.texture, &src, &dst);
        SDL_RenderPresent(sdl.renderer);
    }
}
BENCHMARK(BM_FullWindowTexture_Sdl);

} // namespace
