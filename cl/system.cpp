/*
 * Forwards time and sleep to the layer's clock and hands queued SDL events to the layer's
 * dispatcher.
 */
#include "cl/system.h"

#include <SDL.h>

#include "cl/detail/clock.h"
#include "cl/detail/events.h"

uint64_t CL_System::get_time()
{
    return cl_detail::clock_ms();
}

void CL_System::sleep(int milliseconds)
{
    cl_detail::clock_sleep_ms(milliseconds);
}

void CL_KeepAlive::process(int timeout_ms)
{
    SDL_Event event;
    if (timeout_ms > 0) {
        // A timeout with no event skips the poll.
        if (!SDL_WaitEventTimeout(&event, timeout_ms)) return;
        cl_detail::dispatch_event(event);
    }
    while (SDL_PollEvent(&event)) cl_detail::dispatch_event(event);
}
