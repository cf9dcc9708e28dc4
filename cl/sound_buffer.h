#pragma once
#include <memory>

#include "cl/string.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

class CL_ResourceManager;
class CL_SoundOutput;

// One playback of a sound buffer (a shared handle; default: empty, and every
// call on an empty one but is_null throws CL_Exception).
class CL_SoundBuffer_Session {
public:
    CL_SoundBuffer_Session() = default;
    // Starts (or restarts) playing; plays to its end even when the handle is
    // dropped. Throws CL_Exception when the sound output has been closed.
    void play();
    // Stops playing; does nothing when it does not play.
    void stop();
    bool is_playing() const;
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};

// A sound sample (a shared handle; default: empty, and every call on an empty
// one but is_null throws CL_Exception).
class CL_SoundBuffer {
public:
    CL_SoundBuffer() = default;
    // From the sample resource id; throws CL_Exception naming the id or file,
    // or "CL_SoundBuffer(resources): the handle is empty".
    CL_SoundBuffer(const CL_String8& resource_id, CL_ResourceManager* resources);
    // Linear volume, clamped to 0..1, for sessions made after it.
    void set_volume(float volume);
    float get_volume() const;
    // A session on the current output (or the given one) that does not play yet.
    // Throws CL_Exception when there is no sound output.
    CL_SoundBuffer_Session prepare(bool looping = false, CL_SoundOutput* output = nullptr);
    // A session that plays at once.
    CL_SoundBuffer_Session play(bool looping = false, CL_SoundOutput* output = nullptr);
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
