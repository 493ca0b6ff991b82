#pragma once

#include "audio/AudioAnalyser.h"

namespace tovrel {

// What the web playgrounds show a shader for a sound they cannot play (a stream they cannot reach,
// a microphone that is not there): rows made of a formula of program time `t`, for j in 0..511,
//   spectrum  floor(255 (0.75 + 0.25 sin(10 j + 13 t)) exp(-3 j / 512)), and for j < 3
//             floor(255 (0.5 + 0.5 sin(6.2831 t))^4 (1 - j / 3));
//   waveform  floor(255 (0.5 + 0.15 sin(17 t + 10 x 6.2831 j / 512) sin(23 t + 1.9 j / 512))).
void standInRows(double t, AudioAnalyser::Rows& rows);

// The channel time the playgrounds give such a sound at program time `t`: 10 + t.
inline double standInChannelTime(double t)
{
    return 10.0 + t;
}

} // namespace tovrel
