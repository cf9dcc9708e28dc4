#pragma once
#include <memory>

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

// The sound output; only one may exist at a time, and it is the current one.
// A shared handle; default: empty, and every call on an empty one but is_null
// throws CL_Exception.
class CL_SoundOutput {
public:
    CL_SoundOutput() = default;
    // Opens the output; throws CL_Exception naming SDL's reason (no device, a
    // second output).
    CL_SoundOutput(int mixing_frequency, int latency_ms = 50);
    int get_mixing_frequency() const;
    // The device buffer's length in milliseconds.
    int get_buffer_ms() const;
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
