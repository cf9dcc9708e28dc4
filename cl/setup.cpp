#include "cl/setup.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstring>
#include <string>

#include "cl/detail/sdl_error.h"

// SDL counts its subsystem starts itself; the libraries on top do not, so
// each keeps a count here and is shut down with its last user.
namespace {
int font_users = 0;
int mixer_users = 0;
} // namespace

CL_SetupCore::CL_SetupCore()
{
    // Ctrl-C keeps killing the process, and a close request is not reported
    // a second time as a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        cl_detail::throw_sdl_error("CL_SetupCore: SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) failed");
}

CL_SetupCore::~CL_SetupCore()
{
    SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

CL_SetupDisplay::CL_SetupDisplay()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        cl_detail::throw_sdl_error("CL_SetupDisplay: SDL_Init(SDL_INIT_VIDEO) failed");
    // With no window system to reach (no DISPLAY, say), SDL falls back to a
    // driver that shows nothing, and the game would run unseen until killed.
    // Such a driver is used only when SDL_VIDEODRIVER asks for it by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strstr(asked, driver))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw CL_Exception(std::string("CL_SetupDisplay: no window system found (SDL fell back to its '") + driver +
                           "' driver, which shows nothing); check DISPLAY or WAYLAND_DISPLAY");
    }
}

CL_SetupDisplay::~CL_SetupDisplay()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

CL_SetupSWRender::CL_SetupSWRender()
{
    if (font_users == 0 && TTF_Init() != 0) cl_detail::throw_sdl_error("CL_SetupSWRender: TTF_Init failed");
    ++font_users;
}

CL_SetupSWRender::~CL_SetupSWRender()
{
    if (--font_users == 0) TTF_Quit();
}

CL_SetupSound::CL_SetupSound(bool)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        cl_detail::throw_sdl_error("CL_SetupSound: SDL_Init(SDL_INIT_AUDIO) failed");
    // Ogg Vorbis only where the mixer has it: WAV needs no decoder library.
    Mix_Init(MIX_INIT_OGG);
    ++mixer_users;
}

CL_SetupSound::~CL_SetupSound()
{
    if (--mixer_users == 0) Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
