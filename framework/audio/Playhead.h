#pragma once

#include "audio/Mixer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tovrel {

// Where an audio output reads the mix, buffer by buffer: on from one buffer to the next by the
// device's clock, kept in step with program time without clicks.
//
// The sample that program time says a buffer should start at (`expected`) wobbles from buffer to
// buffer: the device's events come unevenly, and so do frames. The playhead therefore follows the
// median of the last few differences, not each one: it moves only when that median is more than
// 10 ms away (0.6 of a frame), and then by the median of the differences beyond that, so that a
// lasting change (program time slowed by a slow frame) is followed in one move, not in several;
// the next move waits for as many differences again, measured from the new place. A difference
// of more than a few frames in one buffer is a jump of program time itself (a restart), followed
// at once. Each move fades from the old place to the new over 20 ms, in place of the click that a
// cut would make. Between moves the frames are the mix's, sample for sample.
class Playhead {
public:
    // Fills `frames` (2 x count values) with the next `count` frames, for a buffer whose first
    // frame plays when program time reaches sample `expected`; muted, with silence in the same
    // place.
    void play(Mixer& mixer, std::int64_t expected, bool muted, std::int16_t* frames, int count);
    // Fills the frames with silence while program time stands still at sample `at`: it goes on
    // from there.
    void standStill(std::int64_t at, std::int16_t* frames, int count);
    // A new stream begins (another device): nothing heard there yet to fade from.
    void beginStream();

    // The sample of the next frame.
    std::int64_t next() const { return next_; }

    // Followed at once: farther than this from program time in a single buffer, in frames.
    static constexpr std::int64_t farFrames = audioSampleRate / 10;
    // Followed by a move: the median's distance beyond which the playhead moves.
    static constexpr std::int64_t nearFrames = audioSampleRate / 100;
    // How long a move fades from the old place to the new, in frames.
    static constexpr int fadeFrames = audioSampleRate / 50;
    // How many of the latest differences the median is taken of: 90 ms of a device's 10 ms
    // periods, for program time itself may wander by a frame within a fifth of a second (the
    // frame timer's mean lags behind frames that change their pace).
    static constexpr int differencesKept = 9;

private:
    // Moves the playhead to `to`, fading from where it was.
    void moveTo(std::int64_t to);
    // The median of the differences kept: of all (`beyond` 0), or of those beyond nearFrames
    // ahead (1) or behind (-1).
    std::int64_t medianDifference(int beyond) const;

    std::int64_t next_ = 0;
    bool sounding = false; // whether the last buffer played: a move after silence needs no fade
    // The latest differences between program time and the playhead, oldest first.
    std::array<std::int64_t, differencesKept> differences = {};
    int differencesHeld = 0;
    std::int64_t fadingFrom = 0; // the old place, while a move fades
    int fadeLeft = 0;            // frames of the fade still to play
    std::vector<std::int16_t> fading; // the old place's frames, while a move fades
};

} // namespace tovrel
