#pragma once
// Layer-internal: what the layer keeps count of for the test seams
// (cl/test_seams.h), which are built apart from the layer so that the game
// does not carry them. Included only by the layer's own sources.

namespace cl_detail {
// How many sound sessions have started playing since the program began.
int started_sound_sessions();
// How many decoded sound samples are alive.
int live_sound_chunks();
// How many image files are uploaded for drawing.
int live_uploaded_images();
// How many sets of traced contours are alive.
int live_outline_shapes();
} // namespace cl_detail
