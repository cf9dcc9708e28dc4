#pragma once
// Layer-internal: the key codes of SDL and the layer's CL_KEY_ codes (X11
// keysyms), one for the other. Included only by the layer's own sources.
#include <SDL_keycode.h>

namespace cl_detail {

// X11 keysym (CL_KEY_) for an SDL key code, 0 for a key the layer does not know.
int keysym_from_sdl(SDL_Keycode key);
// SDL key code for a CL_KEY_ code, SDLK_UNKNOWN for one the layer does not know.
SDL_Keycode sdl_from_keysym(int key);

} // namespace cl_detail
