#pragma once
#include <cstdint>

class CL_System {
public:
    // Milliseconds on a clock that never runs backwards (a test may set it).
    static uint64_t get_time();
    // Sleeps for the given milliseconds (on a test clock: advances it).
    static void sleep(int milliseconds);
};

class CL_KeepAlive {
public:
    // Handles every pending window and input event, firing the connected
    // signals on this thread; waits up to timeout_ms for the first one (0: never).
    static void process(int timeout_ms = 0);
};
