#include "cl/detail/events.h"

#include <SDL.h>

#include "cl/detail/handle.h"
#include "cl/detail/key_map.h"
#include "cl/detail/window_impl.h"
#include "cl/detail/window_registry.h"
#include "cl/system.h"

namespace {
CL_InputEvent key_event(const SDL_KeyboardEvent& key, int keysym, CL_InputEvent::Type type, int repeat_count)
{
    CL_InputEvent e;
    e.type = type;
    e.id = keysym;
    e.repeat_count = repeat_count;
    e.shift = key.keysym.mod & KMOD_SHIFT;
    e.ctrl = key.keysym.mod & KMOD_CTRL;
    e.alt = key.keysym.mod & KMOD_ALT;
    return e;
}

CL_InputEvent mouse_event(CL_InputEvent::Type type, int id, int x, int y)
{
    CL_InputEvent e;
    e.type = type;
    e.id = id;
    e.mouse_pos = CL_Point(x, y);
    const SDL_Keymod mod = SDL_GetModState();
    e.shift = mod & KMOD_SHIFT;
    e.ctrl = mod & KMOD_CTRL;
    e.alt = mod & KMOD_ALT;
    return e;
}

// Consecutive auto-repeats of the key last pressed, for repeat_count.
struct KeyRepeat {
    int key = 0;
    int count = 0;
};
KeyRepeat repeat;

using Window = CL_DisplayWindow::Impl;
using Device = CL_InputDevice::Impl;

// The close request and the focus of the window.
void on_window_event(Window& window, Device& keyboard, Device& mouse, const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: window.close.invoke(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: *window.focus = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Releases that happen elsewhere never reach us: forget what is held.
        *window.focus = false;
        keyboard.down.clear();
        mouse.down.clear();
        break;
    default: break;
    }
}

// A key-down or auto-repeat: counted, marked held and signalled.
void on_key_down(Device& keyboard, const SDL_KeyboardEvent& key)
{
    const int keysym = cl_detail::keysym_from_sdl(key.keysym.sym);
    if (!keysym) return;
    if (key.repeat && keysym == repeat.key) ++repeat.count;
    else repeat.count = key.repeat ? 1 : 0;
    repeat.key = keysym;
    keyboard.down.insert(keysym);
    keyboard.key_down.invoke(key_event(key, keysym, CL_InputEvent::pressed, repeat.count), CL_InputState());
}

// A key release: ends the key's repeats, marks it up and signals.
void on_key_up(Device& keyboard, const SDL_KeyboardEvent& key)
{
    const int keysym = cl_detail::keysym_from_sdl(key.keysym.sym);
    if (!keysym) return;
    if (keysym == repeat.key) repeat.key = 0;
    keyboard.down.erase(keysym);
    keyboard.key_up.invoke(key_event(key, keysym, CL_InputEvent::released, 0), CL_InputState());
}

// A button press: a double click when it repeats the last single press of
// the same button within 500 ms, a key-down otherwise.
void on_button_down(Window& window, Device& mouse, const SDL_MouseButtonEvent& press)
{
    const int button = press.button;
    mouse.down.insert(button);
    const uint64_t now = CL_System::get_time();
    const bool dblclk = window.last_press_button == button && now - window.last_press_time <= 500;
    if (dblclk) {
        // A third press starts a new pair.
        window.last_press_button = 0;
        mouse.key_dblclk.invoke(mouse_event(CL_InputEvent::doubleclick, button, press.x, press.y), CL_InputState());
    } else {
        window.last_press_button = button;
        window.last_press_time = now;
        mouse.key_down.invoke(mouse_event(CL_InputEvent::pressed, button, press.x, press.y), CL_InputState());
    }
}

// A button release: marks it up and signals.
void on_button_up(Device& mouse, const SDL_MouseButtonEvent& release)
{
    mouse.down.erase(release.button);
    mouse.key_up.invoke(mouse_event(CL_InputEvent::released, release.button, release.x, release.y), CL_InputState());
}

// A pointer movement: signalled.
void on_pointer_move(Device& mouse, const SDL_MouseMotionEvent& motion)
{
    mouse.pointer_move.invoke(mouse_event(CL_InputEvent::pointer_moved, 0, motion.x, motion.y), CL_InputState());
}
} // namespace

namespace cl_detail {

void dispatch_event(const SDL_Event& event)
{
    auto window = current_window();
    if (!window) return;
    auto& keyboard = *cl_detail::impl_of(window->ic.get_keyboard());
    auto& mouse = *cl_detail::impl_of(window->ic.get_mouse());

    // Events of other windows are not ours.
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.windowID == window->id) on_window_event(*window, keyboard, mouse, event.window);
        break;
    case SDL_KEYDOWN:
        if (event.key.windowID == window->id) on_key_down(keyboard, event.key);
        break;
    case SDL_KEYUP:
        if (event.key.windowID == window->id) on_key_up(keyboard, event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.windowID == window->id) on_button_down(*window, mouse, event.button);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.windowID == window->id) on_button_up(mouse, event.button);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.windowID == window->id) on_pointer_move(mouse, event.motion);
        break;
    default:
        // SDL_QUIT among them: the window's close request already said it.
        break;
    }
}

} // namespace cl_detail
