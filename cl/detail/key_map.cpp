/*
 * Converts key codes between SDL and the layer's keysyms: both directions scan one shared table of
 * named keys, then pass printable ASCII (0x20 to 0x7E) through unchanged, so 'a' (0x61) is the
 * same code on either side.
 */
#include "cl/detail/key_map.h"

#include "cl/keys.h"

namespace {
// One table entry: an SDL key code and the keysym it maps to.
struct KeyPair {
    SDL_Keycode sdl;
    int keysym;
};
// Keys whose X11 keysym differs from SDL's code; printable ASCII is the same in both.
constexpr KeyPair named_keys[] = {
    {SDLK_BACKSPACE, CL_KEY_BACKSPACE},
    {SDLK_TAB, CL_KEY_TAB},
    {SDLK_RETURN, CL_KEY_ENTER},
    {SDLK_ESCAPE, CL_KEY_ESCAPE},
    {SDLK_LEFT, CL_KEY_LEFT},
    {SDLK_UP, CL_KEY_UP},
    {SDLK_RIGHT, CL_KEY_RIGHT},
    {SDLK_DOWN, CL_KEY_DOWN},
    {SDLK_LSHIFT, CL_KEY_SHIFT},
    {SDLK_RSHIFT, 0xFFE2},
    {SDLK_LCTRL, CL_KEY_CONTROL},
    {SDLK_RCTRL, 0xFFE4},
    {SDLK_LALT, CL_KEY_ALT},
    {SDLK_RALT, 0xFFEA},
};
} // namespace

namespace cl_detail {

int keysym_from_sdl(SDL_Keycode key)
{
    // Linear scan in which the first matching entry wins; the table is checked before the ASCII
    // range.
    for (const auto& k : named_keys)
        if (k.sdl == key) return k.keysym;
    if (key >= 0x20 && key < 0x7F) return key;
    // Any other code yields 0.
    return 0;
}

SDL_Keycode sdl_from_keysym(int key)
{
    for (const auto& k : named_keys)
        if (k.keysym == key) return k.sdl;
    if (key >= 0x20 && key < 0x7F) return key;
    // Keysyms found in neither the table nor the ASCII range give SDLK_UNKNOWN.
    return SDLK_UNKNOWN;
}

} // namespace cl_detail
