/*
 * Opens an SDL window with a software renderer and wires the window's graphic and input contexts
 * to it. The constructor fills a local Impl completely before publishing it, first as the handle
 * and then as the current window. The destructor strips the renderer from the graphic context
 * before destroying it, so that copies of the context outliving the window fail in renderer_of.
 * flip paces presents through FramePacing and then runs the registry's hook. Every public call
 * goes through checked_impl, so an empty handle throws.
 */
#include "cl/display_window.h"

#include "cl/detail/clock.h"
#include "cl/detail/frame_pacing.h"
#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/handle.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/window_impl.h"
#include "cl/detail/window_registry.h"

CL_DisplayWindow::Impl::~Impl()
{
    // Copies of gc may outlive this Impl, so the bindings and both pointers are cleared here
    // first; renderer_of then reports the window as closed instead of handing out a destroyed
    // renderer.
    if (auto& context = cl_detail::impl_of(gc)) {
        context->bound = {};
        // Textures still alive must not free what the renderer frees now.
        context->renderer_life.reset();
        context->renderer = nullptr;
        context->window = nullptr;
    }
    // The renderer is destroyed before the window it was created on.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

// The target carries no state, so this only delegates.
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
    // If this or any later step throws, the local w is destroyed, which frees the window and
    // renderer already made, and impl stays empty.
    if (!w->renderer)
        cl_detail::throw_sdl_error("Unable to create the software renderer for window '" + description.get_title() +
                                   "'");
    // A rate of 0 or below means 100 Hz by the header, giving a 10 ms (10,000,000 ns) period.
    w->period_ns = cl_detail::refresh_period_ns(description.get_refresh_rate());

    auto& context = cl_detail::impl_of(w->gc);
    context = std::make_shared<CL_GraphicContext::Impl>();
    context->window = w->window;
    context->renderer = w->renderer;
    // Fonts hold this token weakly and compare it, to tell whether their cached textures belong to
    // the renderer they are drawing with.
    context->renderer_life = std::make_shared<char>();
    // The context's size is read back from the renderer, not taken from the description.
    if (SDL_GetRendererOutputSize(w->renderer, &context->width, &context->height) != 0)
        cl_detail::throw_sdl_error("Unable to create window '" + description.get_title() +
                                   "': SDL_GetRendererOutputSize failed");

    *w->focus = (SDL_GetWindowFlags(w->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    // The devices share w->focus, so changing the window's flag changes what get_keycode reports.
    w->ic = cl_detail::make_input_context(w->focus);
    impl = std::move(w);
    // Each new window becomes the current one; since the registry holds it weakly, it stops being
    // current once its last handle goes.
    cl_detail::set_current_window(impl);
}

CL_GraphicContext& CL_DisplayWindow::get_gc()
{
    return cl_detail::checked_impl(impl, "CL_DisplayWindow::get_gc").gc;
}

CL_InputContext& CL_DisplayWindow::get_ic()
{
    return cl_detail::checked_impl(impl, "CL_DisplayWindow::get_ic").ic;
}

CL_Rect CL_DisplayWindow::get_viewport() const
{
    const Impl& window = cl_detail::checked_impl(impl, "CL_DisplayWindow::get_viewport");
    return CL_Rect(0, 0, window.gc.get_width(), window.gc.get_height());
}

void CL_DisplayWindow::flip(int interval)
{
    Impl& window = cl_detail::checked_impl(impl, "CL_DisplayWindow::flip");
    // Only paced flips touch the pacing state.
    if (interval > 0) {
        if (const auto deadline = window.pacing.deadline(cl_detail::pacing_now_ns(), interval, window.period_ns))
            cl_detail::pacing_sleep_until_ns(*deadline);
        // Read again after the sleep: the next interval counts from the
        // moment this frame really goes out, so a late wake-up never makes
        // it shorter than a period.
        window.pacing.presented(cl_detail::pacing_now_ns(), interval);
    }
    SDL_RenderPresent(window.renderer);
    // The hook runs after the present, on every flip, paced or not.
    if (auto& hook = cl_detail::flip_hook()) hook();
}

CL_Signal_v0& CL_DisplayWindow::sig_window_close()
{
    return cl_detail::checked_impl(impl, "CL_DisplayWindow::sig_window_close").close;
}
