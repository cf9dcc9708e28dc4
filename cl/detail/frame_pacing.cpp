#include "cl/detail/frame_pacing.h"

#include <algorithm>

namespace cl_detail {

uint64_t refresh_period_ns(int hz)
{
    if (hz <= 0) hz = 100;
    return std::max<uint64_t>(1, 1000000000 / uint64_t(hz));
}

std::optional<uint64_t> FramePacing::deadline(uint64_t now_ns, int interval, uint64_t period_ns) const
{
    if (interval <= 0 || !paced || now_ns < last_present_ns) return std::nullopt;
    // From the previous present itself, not from a grid: work that runs past
    // the period delays this frame by exactly as much, and a stall is
    // followed by frames a full period apart, never by a burst.
    const uint64_t due = last_present_ns + uint64_t(interval) * period_ns;
    if (due <= now_ns) return std::nullopt;
    return due;
}

void FramePacing::presented(uint64_t now_ns, int interval)
{
    if (interval <= 0) return;
    paced = true;
    last_present_ns = now_ns;
}

} // namespace cl_detail
