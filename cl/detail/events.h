#pragma once
// Layer-internal: what the window system's events do to the current window
// and its input devices. Included only by the layer's own sources.

// SDL's event, named without pulling SDL into every includer.
union SDL_Event;

namespace cl_detail {

// Handles one SDL event of the current window (others are ignored): updates
// the keys held and the focus flag, then fires the signals; an exception
// from a connected slot passes through.
void dispatch_event(const SDL_Event& event);

} // namespace cl_detail
