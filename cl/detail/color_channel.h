#pragma once
// Layer-internal: a colour channel as the renderer takes it. Included only by
// cl/*.cpp and the layer's own tests.
#include <cmath>
#include <cstdint>

namespace cl_detail {

// A channel of 0..1 as 0..255, rounded to the nearest; below 0 and NaN give 0,
// above 1 gives 255. Cannot fail.
inline uint8_t color_channel(float v)
{
    // Written so that NaN counts as 0.
    return uint8_t(std::lround((v > 0 ? (v < 1 ? v : 1.0f) : 0.0f) * 255.0f));
}

} // namespace cl_detail
