#pragma once

// Starts the core (timer, events); destruction shuts it down. Throws CL_Exception.
class CL_SetupCore {
public:
    CL_SetupCore();
    ~CL_SetupCore();
    CL_SetupCore(const CL_SetupCore&) = delete;
    CL_SetupCore& operator=(const CL_SetupCore&) = delete;
};

// Starts video; destruction shuts it down. Throws CL_Exception when SDL cannot,
// or when it finds no window system and falls back to its offscreen or dummy
// driver without SDL_VIDEODRIVER naming it.
class CL_SetupDisplay {
public:
    CL_SetupDisplay();
    ~CL_SetupDisplay();
    CL_SetupDisplay(const CL_SetupDisplay&) = delete;
    CL_SetupDisplay& operator=(const CL_SetupDisplay&) = delete;
};

// Makes the software renderer the current display target and starts font rendering.
class CL_SetupSWRender {
public:
    CL_SetupSWRender();
    ~CL_SetupSWRender();
    CL_SetupSWRender(const CL_SetupSWRender&) = delete;
    CL_SetupSWRender& operator=(const CL_SetupSWRender&) = delete;
};

// Starts the audio subsystem and the mixer's decoders. Throws CL_Exception.
class CL_SetupSound {
public:
    explicit CL_SetupSound(bool register_resources_only = false);
    ~CL_SetupSound();
    CL_SetupSound(const CL_SetupSound&) = delete;
    CL_SetupSound& operator=(const CL_SetupSound&) = delete;
};
