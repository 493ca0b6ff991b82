#pragma once

#include "base/FrameRate.h"
#include "audio/Mixer.h"
#include "audio/WaveFile.h"

#include <cstdint>
#include <string>

namespace tovrel {

// The sound of rendered frames: `frames` frames at `rate` span program samples 0 to
// round(frames x D/N x 44100) - 1, which is this many.
std::int64_t soundFramesOf(int frames, const FrameRate& rate);

// Writes the mixer's frames for samples 0 to `count` - 1 into `file`, made for that many, and
// closes it. False with the message when the file cannot take them (a full disk).
bool mixToFile(Mixer& mixer, std::int64_t count, WaveFile& file, std::string& error);

} // namespace tovrel
