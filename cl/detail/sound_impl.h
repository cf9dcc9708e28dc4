#pragma once
// Layer-internal: what sound buffers need of the sound output.

namespace cl_detail {
// True while a CL_SoundOutput is open and the mixer can play.
bool sound_output_open();
// Stops every playing session and releases what they hold; the sound output
// calls it before it closes the mixer (defined with the sound buffers).
void release_sound_sessions();
} // namespace cl_detail
