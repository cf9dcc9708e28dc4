/*
 * Test hooks that reach into the layer. Clock control forwards to the layer's clock. Injected
 * input is built as SDL events addressed to the current window and pushed onto SDL's queue.
 * read_pixels and save_png capture the renderer's picture as a PNG file, and the counters return
 * the layer's bookkeeping unchanged. Each hook passes its own name down, so any failure message
 * names the hook that failed.
 */
#include "cl/test_seams.h"

#include <png.h>

#include <cstring>

#include "cl/detail/clock.h"
#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/key_map.h"
#include "cl/detail/live_counts.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/window_impl.h"
#include "cl/detail/window_registry.h"

namespace cl_test {

void use_manual_clock(uint64_t start_ms)
{
    cl_detail::set_manual_clock(true, start_ms);
}
void use_real_clock()
{
    cl_detail::set_manual_clock(false, 0);
}
void advance_clock(uint64_t ms)
{
    cl_detail::advance_manual_clock(ms);
}
void set_oversleep(uint64_t ms)
{
    cl_detail::set_manual_oversleep(ms);
}
// Reads the clock flip pacing uses, in nanoseconds, rather than CL_System::get_time's
// milliseconds.
uint64_t clock_ns()
{
    return cl_detail::pacing_now_ns();
}

void set_flip_hook(std::function<void()> hook)
{
    // Moved into the layer's single hook slot, replacing any earlier hook.
    cl_detail::flip_hook() = std::move(hook);
}

namespace {
// The current window's id; operation names the hook in the message.
Uint32 current_id(const char* operation)
{
    auto window = cl_detail::current_window();
    // Every injected event is addressed to the current window; without one nothing is pushed.
    if (!window) throw CL_Exception(std::string(operation) + ": no window to send the event to");
    return window->id;
}

void push(SDL_Event& event, const char* operation)
{
    // SDL_PushEvent returns a negative value on error; an event dropped by an event filter returns
    // 0 and passes here.
    if (SDL_PushEvent(&event) < 0) cl_detail::throw_sdl_error(std::string(operation) + ": SDL_PushEvent failed");
}

void key(Uint32 type, int code, bool repeat, const char* operation)
{
    // The CL_KEY_ code is mapped first, so an unknown code throws before any window is looked up.
    const SDL_Keycode sym = cl_detail::sdl_from_keysym(code);
    if (sym == SDLK_UNKNOWN) throw CL_Exception(std::string(operation) + ": unknown key code " + std::to_string(code));
    SDL_Event e{};
    e.key.type = type;
    e.key.windowID = current_id(operation);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    // Derived from the keycode, so a handler reading either the keycode or the scancode sees the
    // same key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    push(e, operation);
}

void button(Uint32 type, int which, int x, int y, const char* operation)
{
    SDL_Event e{};
    e.button.type = type;
    e.button.windowID = current_id(operation);
    // The button number is narrowed to SDL's byte, and clicks is fixed at 1, so each injected
    // press counts as a single click.
    e.button.button = Uint8(which);
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    push(e, operation);
}

void window_event(SDL_WindowEventID what, const char* operation)
{
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = current_id(operation);
    e.window.event = Uint8(what);
    push(e, operation);
}
} // namespace

void inject_key_down(int code, bool repeat)
{
    key(SDL_KEYDOWN, code, repeat, "cl_test::inject_key_down");
}
void inject_key_up(int code)
{
    key(SDL_KEYUP, code, false, "cl_test::inject_key_up");
}
void inject_mouse_down(int which, int x, int y)
{
    button(SDL_MOUSEBUTTONDOWN, which, x, y, "cl_test::inject_mouse_down");
}
void inject_mouse_up(int which, int x, int y)
{
    button(SDL_MOUSEBUTTONUP, which, x, y, "cl_test::inject_mouse_up");
}

void inject_mouse_move(int x, int y)
{
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    // Only the position is set; relative motion and the button state stay zero from e{}.
    e.motion.windowID = current_id("cl_test::inject_mouse_move");
    e.motion.x = x;
    e.motion.y = y;
    push(e, "cl_test::inject_mouse_move");
}

void inject_focus(bool gained)
{
    window_event(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST, "cl_test::inject_focus");
}
void inject_window_close()
{
    window_event(SDL_WINDOWEVENT_CLOSE, "cl_test::inject_window_close");
}

CL_PixelBuffer read_pixels(CL_DisplayWindow& window)
{
    SDL_Renderer* renderer = cl_detail::renderer_of(window.get_gc(), "cl_test::read_pixels");
    // The buffer takes the graphic context's size. RGBA32 is the byte order R, G, B, A on any
    // machine, which is the order PNG_FORMAT_RGBA expects in save_png.
    CL_PixelBuffer image(window.get_gc().get_width(), window.get_gc().get_height());
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.get_data(), image.get_pitch()) != 0)
        cl_detail::throw_sdl_error("cl_test::read_pixels: SDL_RenderReadPixels failed");
    return image;
}

void save_png(const CL_PixelBuffer& image, const CL_String8& filename)
{
    png_image png;
    // libpng's simplified API needs a zeroed png_image with its version set before writing.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.get_width());
    png.height = png_uint_32(image.get_height());
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 makes libpng compute rows as width times 4 bytes, so the buffer's rows
    // must have no padding. On failure, png.message holds libpng's reason.
    if (!png_image_write_to_file(&png, filename.c_str(), 0, image.get_data(), 0, nullptr))
        throw CL_Exception("cl_test::save_png: unable to write " + filename + ": " + png.message);
}

int sound_play_count()
{
    return cl_detail::started_sound_sessions();
}

int live_sound_chunks()
{
    return cl_detail::live_sound_chunks();
}

int live_sprite_images()
{
    return cl_detail::live_uploaded_images();
}

int live_outline_shapes()
{
    return cl_detail::live_outline_shapes();
}

} // namespace cl_test
