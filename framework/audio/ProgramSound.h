#pragma once

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"
#include "base/ProgramClock.h"

#include <memory>
#include <vector>

namespace tovrel {

// The program's sound: its sample sources summed in one Mixer, heard through the audio device
// (AudioOutput) at the program time of a ProgramClock, muted or not, and mixed into WAV files
// (mixToFile with mixer()). The device is opened only when asked for (play), and stays open
// until stop: a program that renders to files, or that has not sounded yet, never opens it, and
// following program time costs it nothing. Lines about the device and the samples missed go to
// the error stream.
class ProgramSound {
public:
    // `clock` must outlive this; `use` is the audio interface to play through (AudioOutput).
    ProgramSound(const ProgramClock& clock, AudioOutput::Interface use, bool muted);

    // Adds `source` to the mix for good, after those added before.
    void add(const std::shared_ptr<SampleSource>& source);
    // Puts `tracks` in the mix in place of the tracks given here before; nothing changes when they
    // are the same.
    void useTracks(const std::vector<std::shared_ptr<SampleSource>>& tracks);

    // Opens the device, which plays from where program time stands; does nothing once it is open.
    void play();
    // Tells the device where program time stands and whether it runs: it runs while the window
    // does (`windowRunning`: it does not while the window waits) and the clock is not paused.
    // `unsteppedTime` is the time that the main loop has measured and its update steps have not
    // taken yet (FixedStep.h): program time moves in whole steps, and with it the sound would
    // wobble by up to a step against the clock. Call it every frame and whenever the window stops
    // or goes on.
    void follow(bool windowRunning, float unsteppedTime);
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    Mixer& mixer() { return mixer_; }

    // Stops the device, releasing every audio object so that its stream ends whole, and says in
    // one line how many samples were not made in time, if any; calling it again does nothing.
    void stop();

private:
    const ProgramClock& clock;
    Mixer mixer_;
    std::vector<std::shared_ptr<SampleSource>> tracks; // in the mixer
    AudioOutput output;
    bool muted_;
    bool opened = false;
    bool windowRuns = false; // as follow was last told
    float unstepped = 0.0f;
};

} // namespace tovrel
