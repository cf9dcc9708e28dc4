#include "cl/sound_buffer.h"

#include <SDL_mixer.h>

#include <compare>
#include <cstdint>

#include "cl/detail/handle.h"
#include "cl/detail/live_counts.h"
#include "cl/detail/regular_file.h"
#include "cl/detail/resource_impl.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/sound_impl.h"
#include "cl/detail/weak_cache.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"

namespace {

int started_sessions = 0;
uint64_t next_session = 1;

void free_chunk(Mix_Chunk* chunk)
{
    // Halts any channel still playing it; safe after the output closed too.
    Mix_FreeChunk(chunk);
}

// The sample format of the open output, which the mixer converts every
// chunk to; all zero while no output is open.
struct OutputFormat {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    auto operator<=>(const OutputFormat&) const = default;
};

OutputFormat output_format()
{
    OutputFormat now;
    if (!Mix_QuerySpec(&now.frequency, &now.format, &now.channels)) now = OutputFormat{};
    return now;
}

} // namespace

struct CL_SoundBuffer::Impl {
    std::string file;
    std::shared_ptr<Mix_Chunk> chunk;
    // The output format chunk was converted to.
    OutputFormat chunk_format;
    float volume = 1.0f;
};

struct CL_SoundBuffer_Session::Impl {
    std::shared_ptr<Mix_Chunk> chunk;
    std::string file;
    float volume = 1.0f;
    bool looping = false;
    uint64_t id = 0;
    int channel = -1; // while it was last started
};

namespace {

// A sample is loaded from its bytes in memory, whose size SDL takes as an
// int: a larger file could not be loaded, so it is refused unread.
const cl_detail::FileSizeLimit sound_file_limit{uint64_t(INT32_MAX), "that SDL can load a sound from"};

std::shared_ptr<Mix_Chunk> load_chunk(const std::string& path)
{
    const std::string bytes = cl_detail::read_regular_file(path, "sound sample", sound_file_limit);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) cl_detail::throw_sdl_error("Unable to load sound sample " + path);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) cl_detail::throw_sdl_error("Unable to load sound sample " + path);
    return std::shared_ptr<Mix_Chunk>(chunk, free_chunk);
}

// A decoded sample shared by every buffer of the same file on the same
// output format; the chunk is freed with its last user, as before.
struct SharedChunk {
    std::shared_ptr<Mix_Chunk> chunk;
};
struct ChunkKey {
    std::string path; // absolute, so that a change of folder cannot mix files up
    OutputFormat format;
    auto operator<=>(const ChunkKey&) const = default;
};

cl_detail::WeakCache<ChunkKey, SharedChunk>& chunk_cache()
{
    static cl_detail::WeakCache<ChunkKey, SharedChunk> cache;
    return cache;
}

// The file's sample converted to the open output's format, decoded only when
// no buffer holds it already; throws CL_Exception like load_chunk.
std::shared_ptr<Mix_Chunk> shared_chunk(const std::string& path, const OutputFormat& format)
{
    const std::shared_ptr<SharedChunk> shared = chunk_cache().get(ChunkKey{cl_detail::file_key(path), format}, [&] {
        return std::make_unique<SharedChunk>(SharedChunk{load_chunk(path)});
    });
    return std::shared_ptr<Mix_Chunk>(shared, shared->chunk.get());
}

// Throws CL_Exception "<operation>: no sound output is open to play <file>"
// when no output is open.
void require_output(const char* operation, const std::string& file)
{
    if (!cl_detail::sound_output_open())
        throw CL_Exception(std::string(operation) + ": no sound output is open to play " + file);
}

} // namespace

CL_SoundBuffer::CL_SoundBuffer(const CL_String8& resource_id, CL_ResourceManager* resources)
{
    if (resources) cl_detail::checked_argument(cl_detail::impl_of(*resources), "CL_SoundBuffer", "resources");
    const auto& resource = cl_detail::find_resource(resources, resource_id, "sample");
    auto buffer = std::make_shared<Impl>();
    const CL_ResourceManager::Impl& manager = *cl_detail::impl_of(*resources);
    buffer->file =
        cl_detail::resolve_path(manager, cl_detail::required_attribute(manager, resource_id, resource.node, "file"));
    // The mixer converts samples to the output's format, so decoding waits
    // for an output when none is open; the file must exist either way.
    if (cl_detail::sound_output_open()) {
        buffer->chunk_format = output_format();
        buffer->chunk = shared_chunk(buffer->file, buffer->chunk_format);
    } else {
        cl_detail::check_regular_file(buffer->file, "sound sample", sound_file_limit);
    }
    impl = std::move(buffer);
}

void CL_SoundBuffer::set_volume(float volume)
{
    cl_detail::checked_impl(impl, "CL_SoundBuffer::set_volume").volume =
        volume > 0 ? (volume < 1 ? volume : 1.0f) : 0.0f;
}

float CL_SoundBuffer::get_volume() const
{
    return cl_detail::checked_impl(impl, "CL_SoundBuffer::get_volume").volume;
}

CL_SoundBuffer_Session CL_SoundBuffer::prepare(bool looping, CL_SoundOutput*)
{
    require_output("CL_SoundBuffer::prepare", cl_detail::checked_impl(impl, "CL_SoundBuffer::prepare").file);
    // A chunk converted for an output that has since been closed does not
    // suit one opened with another format.
    const OutputFormat now = output_format();
    if (!impl->chunk || impl->chunk_format != now) {
        impl->chunk = shared_chunk(impl->file, now);
        impl->chunk_format = now;
    }
    CL_SoundBuffer_Session session;
    auto& state = cl_detail::impl_of(session);
    state = std::make_shared<CL_SoundBuffer_Session::Impl>();
    state->chunk = impl->chunk;
    state->file = impl->file;
    state->volume = impl->volume;
    state->looping = looping;
    state->id = next_session++;
    return session;
}

CL_SoundBuffer_Session CL_SoundBuffer::play(bool looping, CL_SoundOutput* output)
{
    require_output("CL_SoundBuffer::play", cl_detail::checked_impl(impl, "CL_SoundBuffer::play").file);
    CL_SoundBuffer_Session session = prepare(looping, output);
    session.play();
    return session;
}

void CL_SoundBuffer_Session::play()
{
    cl_detail::checked_impl(impl, "CL_SoundBuffer_Session::play");
    if (!cl_detail::sound_output_open() || !impl->chunk)
        throw CL_Exception("CL_SoundBuffer_Session::play: no sound output is open to play " + impl->file);
    cl_detail::stop_session(impl->channel, impl->id);
    impl->channel = cl_detail::play_on_free_channel(impl->chunk, impl->id, impl->volume, impl->looping, impl->file);
    ++started_sessions;
}

void CL_SoundBuffer_Session::stop()
{
    const Impl& session = cl_detail::checked_impl(impl, "CL_SoundBuffer_Session::stop");
    cl_detail::stop_session(session.channel, session.id);
}

bool CL_SoundBuffer_Session::is_playing() const
{
    const Impl& session = cl_detail::checked_impl(impl, "CL_SoundBuffer_Session::is_playing");
    return cl_detail::session_playing(session.channel, session.id);
}

int cl_detail::started_sound_sessions()
{
    return started_sessions;
}

int cl_detail::live_sound_chunks()
{
    return chunk_cache().live();
}
