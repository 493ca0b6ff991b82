#pragma once

#include <cmath>
#include <cstdint>

namespace tovrel {

// What the program hears: every sound is a source of stereo frames at one rate, addressed by
// program sample, the sample that belongs to program time t being round(t x audioSampleRate).
// A Mixer adds its sources together, and whatever takes the sound out (the window's audio
// output, a WAV file beside rendered frames) asks the mixer for a run of frames at a time. A
// shader's sound pass is one source; music, a microphone or a synthesiser of one's own are
// others, added with Mixer::add.

constexpr int audioSampleRate = 44100;
constexpr int audioChannels = 2;

// The program sample of program time `seconds`.
inline std::int64_t programSampleAt(double seconds)
{
    return std::llround(seconds * audioSampleRate);
}

// One frame is two floats, left then right, where 1.0 is full scale: a 16-bit sample v is the
// float v / 32768, exactly, so a source that holds 16-bit samples comes out of the mixer bit for
// bit as it went in.
class SampleSource {
public:
    virtual ~SampleSource() = default;

    // Adds the source's frames for program samples `first` to `first + count - 1` to `frames`
    // (2 x count floats, already holding what other sources added). A sample the source has no
    // sound for (before its start, past its end) adds nothing. Called on the audio output's
    // thread while the window plays, and on the caller's when a file is written, so it must be
    // safe to call beside whatever feeds the source and must never wait for long. Returns how
    // many of the frames should have had sound but were not ready in time: they add nothing and
    // are counted as missed.
    virtual int mixInto(std::int64_t first, int count, float* frames) = 0;

    // Called before frames are asked for from `first` on after a jump (start, restart, a live
    // edit that rebuilt the source, a render to a file): a source that prepares its sound ahead
    // of time starts preparing there. By default nothing.
    virtual void seek(std::int64_t /*first*/) {}
};

} // namespace tovrel
