#include "cl/detail/clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "cl/exception.h"

namespace {
// The timer slack of a thread that paces flips, in ns. Measured on 10 ms
// deadlines: 10 us wakes about 40 us sooner than the kernel's default of
// 50 us (median about 80 us late instead of 120 us) at the same CPU cost;
// 1 ns gains nothing beyond it that is not noise.
constexpr unsigned long pacing_timer_slack_ns = 10000;

// The clock that tests set in place of the real one.
struct ManualClock {
    bool on = false;
    // In ns so that pacing on it is as exact as on the real clock.
    uint64_t now_ns = 0;
    // How late its pacing sleeps wake, as on a busy machine.
    uint64_t oversleep_ns = 0;
};
ManualClock manual;
} // namespace

namespace cl_detail {

uint64_t clock_ms()
{
    if (manual.on) return manual.now_ns / 1000000;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void clock_sleep_ms(int milliseconds)
{
    if (milliseconds <= 0) return;
    if (manual.on) manual.now_ns += static_cast<uint64_t>(milliseconds) * 1000000;
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t pacing_now_ns()
{
    if (manual.on) return manual.now_ns;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000 + uint64_t(now.tv_nsec);
}

void pacing_sleep_until_ns(uint64_t ns)
{
    if (manual.on) {
        if (ns > manual.now_ns) manual.now_ns = ns + manual.oversleep_ns;
        return;
    }
    // The kernel may wake a thread up to its timer slack after the deadline
    // to batch wake-ups; a frame's deadline wants the least. Failing to set it
    // only leaves the default, so the result is not checked.
    thread_local const bool slack_set = prctl(PR_SET_TIMERSLACK, pacing_timer_slack_ns, 0, 0, 0) == 0;
    (void)slack_set;
    // An absolute deadline: a sleep that a signal cuts short goes on to the
    // same moment, and time lost between reading the clock and going to
    // sleep is not added to the wait. No busy wait for the last stretch: it
    // would wake under a microsecond late instead of about 80, the same for
    // every frame, at some 30 us of CPU a frame, and does nothing for
    // wake-ups held up by other work.
    const timespec deadline{time_t(ns / 1000000000), long(ns % 1000000000)};
    for (;;) {
        const int error = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        if (error == 0) return;
        // A signal handler ran: sleep on to the same deadline.
        if (error != EINTR)
            throw CL_Exception(std::string("CL_DisplayWindow::flip: clock_nanosleep(CLOCK_MONOTONIC) failed: ") +
                               std::strerror(error));
    }
}

void set_manual_clock(bool on, uint64_t start_ms)
{
    manual.on = on;
    manual.now_ns = start_ms * 1000000;
    manual.oversleep_ns = 0;
}

void advance_manual_clock(uint64_t ms)
{
    manual.now_ns += ms * 1000000;
}

void set_manual_oversleep(uint64_t ms)
{
    manual.oversleep_ns = ms * 1000000;
}

} // namespace cl_detail
