#pragma once

// Key codes as X11 keysyms, the values the keyboard's events carry on Linux.
enum : int {
    CL_KEY_BACKSPACE = 0xFF08,
    CL_KEY_TAB = 0xFF09,
    CL_KEY_ENTER = 0xFF0D,
    CL_KEY_ESCAPE = 0xFF1B,
    CL_KEY_SPACE = 0x20,
    CL_KEY_LEFT = 0xFF51,
    CL_KEY_UP = 0xFF52,
    CL_KEY_RIGHT = 0xFF53,
    CL_KEY_DOWN = 0xFF54,
    CL_KEY_SHIFT = 0xFFE1,
    CL_KEY_CONTROL = 0xFFE3,
    CL_KEY_ALT = 0xFFE9,
    CL_KEY_A = 0x61, // letters are their lower-case ASCII codes, 'a' to 'z'
    CL_KEY_Z = 0x7A,
    CL_KEY_0 = 0x30, // digits are their ASCII codes, '0' to '9'
    CL_KEY_9 = 0x39,
    // Mouse buttons, as the mouse's events carry them.
    CL_MOUSE_LEFT = 1,
    CL_MOUSE_MIDDLE = 2,
    CL_MOUSE_RIGHT = 3
};
