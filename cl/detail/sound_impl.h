#pragma once
// Layer-internal: what the sound output offers sound buffers. The output
// keeps what each mixer channel plays; buffers ask it to start and stop
// their sessions and never the other way round.
#include <cstdint>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace cl_detail {
// True while a CL_SoundOutput is open and the mixer can play.
bool sound_output_open();
// Plays chunk on a mixer channel that plays nothing (making more channels
// when all are busy) at volume 0..1, once or looping, as the given session,
// and returns the channel; the output holds chunk until it finds the channel
// idle or closes. Only while an output is open; throws CL_Exception naming
// the mixer call that failed (with file when playing fails) and SDL's reason.
int play_on_free_channel(std::shared_ptr<Mix_Chunk> chunk, uint64_t session, float volume, bool looping,
                         const std::string& file);
// True while channel plays what the session last started on it; false for
// another session's channel and when no output is open; cannot fail.
bool session_playing(int channel, uint64_t session);
// Halts channel when it plays what the session last started on it, else
// does nothing; cannot fail.
void stop_session(int channel, uint64_t session);
} // namespace cl_detail
