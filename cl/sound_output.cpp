#include "cl/sound_output.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cl/detail/handle.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/sound_impl.h"

struct CL_SoundOutput::Impl {
    ~Impl()
    {
        // Sessions stop with the output, which lets go of their chunks
        // while the mixer is still open.
        Mix_HaltChannel(-1);
        channels.clear();
        Mix_CloseAudio();
        current = nullptr;
    }
    int frequency = 0;
    int buffer_samples = 0;
    // What a mixer channel plays and for which session.
    struct Channel {
        std::shared_ptr<Mix_Chunk> chunk;
        uint64_t session = 0;
    };
    // What each mixer channel is playing, kept on the main thread: the chunk
    // stays alive until the channel is found idle here, so that no chunk is
    // ever freed from the mixer's own thread or while it plays. The layer
    // hands the mixer no callbacks, so that thread never touches this and it
    // needs no lock.
    std::vector<Channel> channels;
    // The open output, or null.
    static inline Impl* current = nullptr;
};

CL_SoundOutput::CL_SoundOutput(int mixing_frequency, int latency_ms)
{
    if (Impl::current) throw CL_Exception("CL_SoundOutput: a sound output is already open");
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
    Impl::current = output.get();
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

namespace {

using Channel = CL_SoundOutput::Impl::Channel;

CL_SoundOutput::Impl* current_output()
{
    return CL_SoundOutput::Impl::current;
}

void reap_idle_channels(std::vector<Channel>& channels)
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].chunk && !Mix_Playing(int(i))) channels[i] = Channel{};
}

// A channel that plays nothing, making more when all are busy.
int free_channel(std::vector<Channel>& channels)
{
    const int count = Mix_AllocateChannels(-1);
    if (channels.size() < size_t(count)) channels.resize(size_t(count));
    reap_idle_channels(channels);
    for (int i = 0; i < count; ++i)
        if (!Mix_Playing(i)) return i;
    const int grown = Mix_AllocateChannels(count > 0 ? count * 2 : 8);
    if (grown <= count) cl_detail::throw_sdl_error("CL_SoundBuffer_Session::play: Mix_AllocateChannels failed");
    channels.resize(size_t(grown));
    return count;
}

// True when an output is open and channel holds what the session last
// started on it.
bool owns_channel(int channel, uint64_t session)
{
    const CL_SoundOutput::Impl* output = current_output();
    return output && channel >= 0 && size_t(channel) < output->channels.size() &&
           output->channels[size_t(channel)].session == session;
}

} // namespace

namespace cl_detail {
bool sound_output_open()
{
    return current_output() != nullptr;
}

int play_on_free_channel(std::shared_ptr<Mix_Chunk> chunk, uint64_t session, float volume, bool looping,
                         const std::string& file)
{
    std::vector<Channel>& channels = current_output()->channels;
    const int channel = free_channel(channels);
    Mix_Volume(channel, int(std::lround(volume * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk.get(), looping ? -1 : 0) < 0)
        throw_sdl_error("CL_SoundBuffer_Session::play: Mix_PlayChannel(" + file + ") failed");
    channels[size_t(channel)] = Channel{std::move(chunk), session};
    return channel;
}

bool session_playing(int channel, uint64_t session)
{
    return owns_channel(channel, session) && Mix_Playing(channel);
}

void stop_session(int channel, uint64_t session)
{
    if (owns_channel(channel, session)) Mix_HaltChannel(channel);
}
} // namespace cl_detail
