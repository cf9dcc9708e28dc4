#pragma once
// Hooks for tests and benchmarks only: the game never calls these.
#include <cstdint>
#include <functional>

#include "cl/display_window.h"
#include "cl/pixel_buffer.h"
#include "cl/string.h"

namespace cl_test {

// Switches CL_System::get_time to a manual clock starting at start_ms; flip
// pacing and CL_System::sleep then advance that clock instead of sleeping.
void use_manual_clock(uint64_t start_ms);
// Back to the real clock.
void use_real_clock();
// Moves the manual clock forward.
void advance_clock(uint64_t ms);
// Makes every later flip-pacing sleep on the manual clock wake ms after its
// deadline, as on a busy machine (0: on time; use_manual_clock resets it).
void set_oversleep(uint64_t ms);
// The clock that flip pacing reads (manual or real), in nanoseconds.
uint64_t clock_ns();

// Runs hook at the end of every flip (after pacing and presenting); an empty
// function removes it.
void set_flip_hook(std::function<void()> hook);

// Queues an event for the current window as if the window system sent it; it
// is handled by the next CL_KeepAlive::process. Keys are CL_KEY_ codes. Throws
// CL_Exception naming the hook when there is no window or the key is unknown.
void inject_key_down(int key, bool repeat = false);
void inject_key_up(int key);
void inject_mouse_down(int button, int x, int y);
void inject_mouse_up(int button, int x, int y);
void inject_mouse_move(int x, int y);
void inject_focus(bool gained);
void inject_window_close();

// The picture of the window as last presented (or drawn since); throws
// CL_Exception when the window is empty or SDL fails.
CL_PixelBuffer read_pixels(CL_DisplayWindow& window);
// Writes an image as a PNG file (with libpng); throws CL_Exception naming the file.
void save_png(const CL_PixelBuffer& image, const CL_String8& filename);

// How many sound sessions have started playing since the program began.
int sound_play_count();

// How many decoded sound samples are alive (one per file and output format,
// shared by every sound buffer of that file); cannot fail.
int live_sound_chunks();
// How many images are uploaded for drawing (one per file and renderer,
// shared by every sprite and texture drawn from it); cannot fail.
int live_sprite_images();
// How many sets of traced contours are alive (one per source, alpha limit,
// accuracy and get_insides, shared by the outlines made from it); cannot fail.
int live_outline_shapes();

} // namespace cl_test
