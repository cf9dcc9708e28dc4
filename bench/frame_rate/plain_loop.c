/* The yardstick for the game's frame pacing: a plain SDL2 program that draws
   what the game's frame mostly is (the background texture over a 1024x768
   window and the obstacle picture at 0,0) with the same software renderer,
   handles its events and presents on a fixed 10 ms schedule of absolute
   deadlines: it waits for the tick, then presents. A tick that has passed is
   skipped, never made up with a burst.
   Usage: plain_loop DATA_FOLDER   (runs until its window is closed) */
#include <SDL.h>
#include <errno.h>
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static uint64_t now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

static SDL_Texture* load(SDL_Renderer* renderer, const char* folder, const char* file)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, file);
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    SDL_Texture* texture = NULL;
    if (png_image_begin_read_from_file(&image, path)) {
        image.format = PNG_FORMAT_RGBA;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, (int)image.width, (int)image.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface && png_image_finish_read(&image, NULL, surface->pixels, surface->pitch, NULL))
            texture = SDL_CreateTextureFromSurface(renderer, surface);
        else if (!surface) png_image_free(&image);
        SDL_FreeSurface(surface);
    }
    if (!texture)
        fprintf(stderr, "plain_loop: cannot load %s: %s\n", path, image.message[0] ? image.message : SDL_GetError());
    return texture;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: plain_loop DATA_FOLDER\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "plain_loop: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("plain loop", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768, SDL_WINDOW_SHOWN);
    /* As the game's layer does: draw straight into the window's framebuffer. */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!renderer) {
        fprintf(stderr, "plain_loop: no window or renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* background = load(renderer, argv[1], "Gfx/background.png");
    SDL_Texture* obstacle = load(renderer, argv[1], "Gfx/obstacle.png");
    if (!background || !obstacle) return 1;
    int ow, oh;
    SDL_QueryTexture(obstacle, NULL, NULL, &ow, &oh);
    const SDL_Rect obstacle_rect = {0, 0, ow, oh};

    const uint64_t period = 10000000;
    uint64_t tick = now_ns();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) goto done;
        SDL_RenderCopy(renderer, background, NULL, NULL);
        SDL_RenderCopy(renderer, obstacle, NULL, &obstacle_rect);
        tick += period;
        const uint64_t now = now_ns();
        if (tick < now) tick += (now - tick + period - 1) / period * period;
        const struct timespec deadline = {(time_t)(tick / 1000000000u), (long)(tick % 1000000000u)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, NULL) == EINTR) {
        }
        SDL_RenderPresent(renderer);
    }
done:
    SDL_Quit();
    return 0;
}
