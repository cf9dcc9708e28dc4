#pragma once
// Layer-internal: the rules by which a sprite's frames follow one another,
// apart from drawing them. Included only by the layer's own sources and tests.
#include <cstdint>
#include <vector>

namespace cl_detail {

// How a non-looping sprite shows itself once finished.
enum class OnFinish { blank, last_frame, first_frame };

// How the frames are played: a sprite resource gives these, and every sprite
// made from it starts with them.
struct PlayRules {
    bool loop = true;
    bool pingpong = false;
    bool backward = false;
    OnFinish on_finish = OnFinish::blank;
};

// Which frame of an animation is current and how time moves it on. Set the
// delays and the rules, then restart() to stand on the first frame.
struct Animation {
    // Each frame's delay in milliseconds (at least one frame).
    std::vector<int> delays;
    PlayRules rules{};

    // Where the animation stands.
    int current = 0;
    int step = 1;         // +1 or -1: the way through the frames
    bool bounced = false; // pingpong: turned at the far end in this cycle
    int64_t elapsed = 0;  // milliseconds not yet spent on steps
    bool finished = false;

    // The number of frames; cannot fail.
    int frame_count() const { return int(delays.size()); }
    // The frame an animation starts on: the last when backward; cannot fail.
    int first() const { return rules.backward ? frame_count() - 1 : 0; }
    // Stands on the first frame, heading the way the rules say; the time
    // built up and the finished flag stay. Cannot fail.
    void restart();
    // Milliseconds that one full cycle takes, after which the state repeats; cannot fail.
    int64_t cycle_ms() const;
    // Marks the animation finished and shows the frame rules.on_finish names; cannot fail.
    void finish();
    // Steps one frame: wraps, turns or finishes at the end as the rules say; cannot fail.
    void advance();
    // Spends ms milliseconds: steps while more time has built up than the
    // current frame's delay, and does nothing once finished. 0 ms adds no
    // time but still steps when a lowered delay asks for it; a negative ms
    // counts as 0. Cannot fail.
    void update(int ms);
    // Sets every frame's delay; a negative delay counts as 0. Cannot fail.
    void set_delay(int ms);
};

} // namespace cl_detail
