#include "cl/display_window.h"

#include "cl/detail/display_impl.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/window_impl.h"
#include "cl/system.h"

CL_DisplayWindow::Impl::~Impl()
{
    if (gc.impl) {
        gc.impl->bound = {};
        // Textures still alive must not free what the renderer frees now.
        gc.impl->renderer_life.reset();
        gc.impl->renderer = nullptr;
        gc.impl->window = nullptr;
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

CL_DisplayWindow::CL_DisplayWindow(const CL_DisplayWindowDescription& description, const CL_DisplayTarget&)
    : CL_DisplayWindow(description)
{
}

CL_DisplayWindow::CL_DisplayWindow(const CL_DisplayWindowDescription& description)
{
    auto w = std::make_shared<Impl>();
    const CL_Size size = description.get_size();
    w->window = SDL_CreateWindow(description.get_title().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 size.width, size.height, SDL_WINDOW_SHOWN);
    if (!w->window) cl_detail::throw_sdl_error("Unable to create window '" + description.get_title() + "'");
    w->id = SDL_GetWindowID(w->window);
    // Software rendering straight into the window system's own framebuffer
    // (shared memory on X11); the default would copy every frame through a
    // GL texture first.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer)
        cl_detail::throw_sdl_error("Unable to create the software renderer for window '" + description.get_title() +
                                   "'");
    if (description.get_refresh_rate() > 0) w->refresh_rate = description.get_refresh_rate();

    w->gc.impl = std::make_shared<CL_GraphicContext::Impl>();
    w->gc.impl->window = w->window;
    w->gc.impl->renderer = w->renderer;
    w->gc.impl->renderer_life = std::make_shared<char>();
    if (SDL_GetRendererOutputSize(w->renderer, &w->gc.impl->width, &w->gc.impl->height) != 0)
        cl_detail::throw_sdl_error("SDL_GetRendererOutputSize failed");

    *w->focus = (SDL_GetWindowFlags(w->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    w->ic.get_keyboard().impl->focus = w->focus;
    w->ic.get_mouse().impl->focus = w->focus;
    impl = std::move(w);
    cl_detail::set_current_window(impl);
}

CL_GraphicContext& CL_DisplayWindow::get_gc() { return impl->gc; }
CL_InputContext& CL_DisplayWindow::get_ic() { return impl->ic; }

CL_Rect CL_DisplayWindow::get_viewport() const
{
    return impl ? CL_Rect(0, 0, impl->gc.get_width(), impl->gc.get_height()) : CL_Rect();
}

void CL_DisplayWindow::flip(int interval)
{
    if (!impl) throw CL_Exception("CL_DisplayWindow::flip: the window handle is empty");
    SDL_RenderPresent(impl->renderer);
    if (interval > 0) {
        const uint64_t period_ms = (uint64_t(interval) * 1000 + impl->refresh_rate / 2) / impl->refresh_rate;
        const uint64_t period = period_ms * 1000000;
        const uint64_t now = cl_detail::pacing_now_ns();
        // Measured from the previous paced flip itself, on a clock finer than
        // a millisecond, so that oversleeping does not add up frame by frame.
        if (impl->paced && now >= impl->last_paced_ns && now - impl->last_paced_ns < period)
            cl_detail::pacing_sleep_until_ns(impl->last_paced_ns + period);
        impl->paced = true;
        impl->last_paced_ns = cl_detail::pacing_now_ns();
    }
    if (auto& hook = cl_detail::flip_hook()) hook();
}

CL_Signal_v0& CL_DisplayWindow::sig_window_close() { return impl->close; }
