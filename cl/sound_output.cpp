#include "cl/sound_output.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "cl/detail/handle.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/sound_impl.h"

struct CL_SoundOutput::Impl {
    ~Impl()
    {
        cl_detail::release_sound_sessions();
        Mix_CloseAudio();
        open = false;
    }
    int frequency = 0;
    int buffer_samples = 0;
    static inline bool open = false;
};

CL_SoundOutput::CL_SoundOutput(int mixing_frequency, int latency_ms)
{
    if (Impl::open) throw CL_Exception("CL_SoundOutput: a sound output is already open");
    if (mixing_frequency <= 0 || latency_ms <= 0)
        throw CL_Exception("CL_SoundOutput: invalid frequency " + std::to_string(mixing_frequency) + " Hz or latency " +
                           std::to_string(latency_ms) + " ms");
    // The power of two nearest the latency, so 50 ms at 44,100 Hz is 2048 samples (46 ms).
    const double wanted = double(mixing_frequency) * latency_ms / 1000.0;
    const int samples = int(std::clamp(std::exp2(std::round(std::log2(std::max(wanted, 1.0)))), 256.0, 65536.0));
    if (Mix_OpenAudioDevice(mixing_frequency, MIX_DEFAULT_FORMAT, 2, samples, nullptr, 0) != 0)
        cl_detail::throw_sdl_error("CL_SoundOutput: Mix_OpenAudioDevice(" + std::to_string(mixing_frequency) +
                                   " Hz) failed");
    auto output = std::make_shared<Impl>();
    Impl::open = true;
    Mix_QuerySpec(&output->frequency, nullptr, nullptr);
    output->buffer_samples = samples;
    impl = std::move(output);
}

int CL_SoundOutput::get_mixing_frequency() const
{
    return cl_detail::checked_impl(impl, "CL_SoundOutput::get_mixing_frequency").frequency;
}

int CL_SoundOutput::get_buffer_ms() const
{
    const Impl& output = cl_detail::checked_impl(impl, "CL_SoundOutput::get_buffer_ms");
    return output.frequency ? int(std::lround(output.buffer_samples * 1000.0 / output.frequency)) : 0;
}

namespace cl_detail {
bool sound_output_open() { return CL_SoundOutput::Impl::open; }

// Stands in until the sound buffers bring their own.
[[gnu::weak]] void release_sound_sessions() {}
} // namespace cl_detail
