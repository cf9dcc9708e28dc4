#pragma once
// Layer-internal: what a window and its input devices hold. Included only
// by the layer's own sources.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "cl/detail/frame_pacing.h"
#include "cl/display_window.h"
#include "cl/input.h"

struct CL_InputDevice::Impl {
    CL_InputSignal key_down, key_up, key_dblclk, pointer_move;
    // Codes currently down, as of the last event handled.
    std::unordered_set<int> down;
    // Whether the owning window has the keyboard focus (shared by its devices).
    std::shared_ptr<bool> focus = std::make_shared<bool>(false);
};

struct CL_InputContext::Impl {
    CL_InputDevice keyboard;
    CL_InputDevice mouse;
};

struct CL_DisplayWindow::Impl {
    ~Impl();
    SDL_Window* window = nullptr;     // owned
    SDL_Renderer* renderer = nullptr; // owned
    Uint32 id = 0;
    // The refresh period that paces the flips, in ns.
    uint64_t period_ns = cl_detail::refresh_period_ns(0);
    CL_GraphicContext gc;
    CL_InputContext ic;
    CL_Signal_v0 close;
    std::shared_ptr<bool> focus = std::make_shared<bool>(false);
    // When the last paced flip presented.
    cl_detail::FramePacing pacing;
    // Mouse double clicks: the button and time of the last single press.
    int last_press_button = 0;
    uint64_t last_press_time = 0;
};

namespace cl_detail {
// A window's input context: a keyboard and a mouse that report keys held
// only while focus is true; cannot fail.
CL_InputContext make_input_context(const std::shared_ptr<bool>& focus);
} // namespace cl_detail
