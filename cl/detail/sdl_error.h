#pragma once
// Layer-internal: failures of SDL and its libraries as CL_Exception.
#include <SDL.h>

#include "cl/exception.h"

namespace cl_detail {
// Throws CL_Exception "<what>: <SDL's reason>".
[[noreturn]] inline void throw_sdl_error(const CL_String8& what)
{
    const char* reason = SDL_GetError();
    throw CL_Exception(what + ": " + (reason && *reason ? reason : "unknown SDL error"));
}
} // namespace cl_detail
