#include "audio/ProgramSound.h"

#include "base/ErrorStream.h"

#include <string>

namespace tovrel {

ProgramSound::ProgramSound(const ProgramClock& clock, AudioOutput::Interface use, bool muted)
    : clock(clock),
      output(mixer_, [](const std::string& line) { writeErrorStream(line + "\n"); }, use),
      muted_(muted)
{
    output.setMuted(muted);
}

void ProgramSound::add(const std::shared_ptr<SampleSource>& source)
{
    mixer_.add(source);
}

void ProgramSound::useTracks(const std::vector<std::shared_ptr<SampleSource>>& replacing)
{
    if (replacing == tracks)
        return;
    for (const std::shared_ptr<SampleSource>& track : tracks)
        mixer_.remove(track);
    tracks = replacing;
    for (const std::shared_ptr<SampleSource>& track : tracks)
        mixer_.add(track);
}

void ProgramSound::play()
{
    // The device's first frames are those of program time now.
    opened = true;
    follow(windowRuns, unstepped);
    output.start();
}

void ProgramSound::follow(bool windowRunning, float unsteppedTime)
{
    windowRuns = windowRunning;
    unstepped = unsteppedTime;
    if (!opened)
        return;
    // Program time moves in whole steps: a step's time is first shown the moment the step is
    // taken, and the sound of that moment runs on from there to the next step by the time that
    // the main loop measures and has not yet taken as a step.
    const double now = static_cast<double>(clock.time()) + static_cast<double>(unsteppedTime);
    output.follow(programSampleAt(now), windowRunning && !clock.paused());
}

void ProgramSound::setMuted(bool muted)
{
    muted_ = muted;
    output.setMuted(muted);
}

void ProgramSound::stop()
{
    output.stop();
    const std::int64_t missed = mixer_.takeMissed();
    if (missed > 0)
        writeErrorStream("Sound: " + std::to_string(missed) +
                         " samples were not made in time and played as silence\n");
}

} // namespace tovrel
