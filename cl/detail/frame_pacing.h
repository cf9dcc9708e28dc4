#pragma once
// Layer-internal: the rule that spaces a window's paced flips, apart from
// the clock, the sleep and presenting. Included only by the layer's own
// sources and tests.
#include <cstdint>
#include <optional>

namespace cl_detail {

// The refresh period in nanoseconds for a refresh rate in Hz: 1e9 / hz,
// rounded down and at least 1; a rate of 0 or below means 100 Hz (10 ms).
// Cannot fail.
uint64_t refresh_period_ns(int hz);

// When a window's flips present. A paced flip (interval n > 0) presents n
// refresh periods after the previous paced flip presented, or at once when
// that moment has already passed; the first paced flip presents at once and
// only records its time. An unpaced flip (n <= 0) presents at once and
// leaves the state alone. Times are on one monotonic clock, in ns.
struct FramePacing {
    // Whether a paced flip has presented, and when.
    bool paced = false;
    uint64_t last_present_ns = 0;

    // The moment a flip with this interval, made at now_ns, has to sleep to
    // before presenting; none when it presents at once. A clock that went
    // back past the last present (only a test's manual clock can) counts as
    // no paced flip yet. Cannot fail.
    std::optional<uint64_t> deadline(uint64_t now_ns, int interval, uint64_t period_ns) const;
    // Records that a flip with this interval presents at now_ns (read after
    // any sleep, right before presenting); an unpaced flip records nothing.
    // Cannot fail.
    void presented(uint64_t now_ns, int interval);
};

} // namespace cl_detail
