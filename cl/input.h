#pragma once
#include <memory>

#include "cl/geometry.h"
#include "cl/signals.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

// One input event as the signals deliver it.
struct CL_InputEvent {
    enum Type { no_key, pressed, released, doubleclick, pointer_moved };
    Type type = no_key;
    // The key code (CL_KEY_...) or mouse button (CL_MOUSE_...).
    int id = 0;
    // 0 for a fresh press, 1 and up for the keyboard's auto-repeats.
    int repeat_count = 0;
    // The pointer position in window pixels (mouse events).
    CL_Point mouse_pos;
    bool alt = false, shift = false, ctrl = false;
};

// The state of the input context when an event fired; carries nothing the game reads.
struct CL_InputState {};

using CL_InputSignal = CL_Signal_v2<const CL_InputEvent&, const CL_InputState&>;

// A keyboard or mouse of a window: key state and event signals (a shared
// handle; default: empty, and every call on an empty one but is_null throws
// CL_Exception).
class CL_InputDevice {
public:
    CL_InputDevice() = default;

    // True while the key or button is down and the window has keyboard focus,
    // as of the last event handled by CL_KeepAlive::process.
    bool get_keycode(int keycode) const;

    CL_InputSignal& sig_key_down();
    CL_InputSignal& sig_key_up();
    CL_InputSignal& sig_key_dblclk();
    CL_InputSignal& sig_pointer_move();
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};

// The input devices of one window (a shared handle; default: empty, and
// every call on an empty one but is_null throws CL_Exception).
class CL_InputContext {
public:
    CL_InputContext() = default;
    // The keyboard; every index gives the one keyboard.
    CL_InputDevice& get_keyboard(int index = 0);
    // The mouse; every index gives the one mouse.
    CL_InputDevice& get_mouse(int index = 0);
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
