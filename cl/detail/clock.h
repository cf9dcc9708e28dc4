#pragma once
// Layer-internal: the layer's clock, the monotonic clock or a manual one that
// tests set, and the sleeps on it. Included only by the layer's own sources.
#include <cstdint>

namespace cl_detail {

// Milliseconds on the clock (what CL_System::get_time returns); cannot fail.
uint64_t clock_ms();
// Sleeps for milliseconds, or moves the manual clock on by them while that is
// on; does nothing for 0 or less. Cannot fail.
void clock_sleep_ms(int milliseconds);

// The clock in nanoseconds (the manual clock's milliseconds times a million
// while that is on); cannot fail.
uint64_t pacing_now_ns();
// Sleeps until pacing_now_ns() reaches ns (an absolute deadline on the
// monotonic clock), never waking before it; returns at once when it is
// already past. The manual clock moves to ns (plus the oversleep set)
// instead. Throws CL_Exception naming CL_DisplayWindow::flip, which paces
// with it, if the system's sleep call fails.
void pacing_sleep_until_ns(uint64_t ns);

// Switches to the manual clock at start_ms (on) or back to the real clock,
// and clears the oversleep; cannot fail.
void set_manual_clock(bool on, uint64_t start_ms);
// Moves the manual clock on by ms; cannot fail.
void advance_manual_clock(uint64_t ms);
// Makes the manual clock's pacing sleeps wake ms after their deadline; cannot fail.
void set_manual_oversleep(uint64_t ms);

} // namespace cl_detail
