#include "cl/detail/animation.h"

#include <algorithm>

namespace cl_detail {

void Animation::restart()
{
    current = first();
    step = rules.backward ? -1 : 1;
    bounced = false;
}

int64_t Animation::cycle_ms() const
{
    int64_t total = 0;
    for (int delay : delays) total += delay;
    if (rules.pingpong && delays.size() > 2)
        for (size_t i = 1; i + 1 < delays.size(); ++i) total += delays[i];
    return total;
}

void Animation::finish()
{
    finished = true;
    if (rules.on_finish == OnFinish::first_frame) current = first();
    // Otherwise the frame played last stays current.
}

void Animation::advance()
{
    const int count = frame_count();
    const int next = current + step;
    if (next >= 0 && next < count) {
        current = next;
        return;
    }
    if (rules.pingpong) {
        if (!bounced) {
            bounced = true;
            step = -step;
            current = std::clamp(current + step, 0, count - 1);
            return;
        }
        // Back at the end it started from: one cycle done.
        if (!rules.loop) return finish();
        bounced = false;
        step = -step;
        current = std::clamp(current + step, 0, count - 1);
        return;
    }
    if (!rules.loop) return finish();
    current = first();
}

void Animation::update(int ms)
{
    if (finished) return;
    // No time at all still steps when a delay has been lowered below the time
    // built up; a negative time is taken as none rather than taken back.
    if (ms > 0) elapsed += ms;
    const int64_t cycle = cycle_ms();
    if (rules.loop) {
        if (cycle == 0) {
            // Frames of no duration: one step per update with time built
            // up, rather than endless stepping.
            if (elapsed > 0) {
                elapsed = 0;
                advance();
            }
            return;
        }
        // Whole cycles bring the animation back where it is: skip them, but
        // keep enough that every step of the last one still happens.
        if (elapsed > cycle) elapsed -= ((elapsed - 1) / cycle) * cycle;
    }
    while (!finished && elapsed > delays[size_t(current)]) {
        elapsed -= delays[size_t(current)];
        advance();
    }
}

void Animation::set_delay(int ms)
{
    for (int& delay : delays) delay = std::max(ms, 0);
}

} // namespace cl_detail
