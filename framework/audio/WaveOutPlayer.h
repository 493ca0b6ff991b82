#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace tovrel {

// Writes `count` 44,100 Hz 16-bit stereo frames that are heard once the `ahead` frames written
// before them have played.
typedef std::function<void(std::int16_t* frames, int count, int ahead)> FillFrames;

// Plays through waveOut, the older audio interface that every Windows has, in 44,100 Hz 16-bit
// stereo: a few short buffers kept queued, each filled again as soon as it has played, until
// `stop` is signalled. False, with why in `failure`, when waveOut cannot be opened or fails while
// playing; every waveOut object is released either way.
bool playThroughWaveOut(HANDLE stop, const FillFrames& fill, std::string& failure);

} // namespace tovrel
