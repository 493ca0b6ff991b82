#pragma once

#include "audio/Mixer.h"
#include "audio/Playhead.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tovrel {

// Plays the mixer through Windows' default audio device, in step with program time: WASAPI in
// shared mode, driven by the device's events, 44,100 Hz 16-bit stereo with the system's own
// conversion to the device's format, on a thread of its own. A system that converts nothing
// (older Windows) gets the device's own mix format, resampled here (Resampler.h); one where WASAPI
// cannot play at all gets waveOut (WaveOutPlayer.h), as does the owner who asks for it.
//
// The owner says where program time stands (follow) every frame and whenever it stops or goes
// on: the sample of program time t is round(t x 44100), and the frame written now is the sample
// that program time will have reached when the device plays it. While time runs the output plays
// on by the device's clock and moves, with a short fade, only when that has come away from program
// time (Playhead.h): at a restart, across a slow frame. While time stands still (paused, the
// window inactive) it plays silence and goes on from there, and muted it plays silence while time
// runs on.
//
// No device, or one that goes away while playing, is one line on `report`; the output waits then
// for a new default device and plays on there, as it follows any change of the default device.
class AudioOutput {
public:
    typedef std::function<void(const std::string& line)> Report;

    enum class Interface { wasapi, waveOut };

    AudioOutput(Mixer& mixer, Report report, Interface use = Interface::wasapi);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Starts the thread that opens the device and plays; does nothing when it runs already.
    void start();
    // Stops playing and releases every audio object, so that the device's stream is complete;
    // calling it again does nothing.
    void stop();

    // Program time is at `sample` now, and runs on (true) or stands still.
    void follow(std::int64_t sample, bool running);
    void setMuted(bool muted);

private:
    struct Position {
        std::int64_t sample = 0;
        bool running = false;
        LARGE_INTEGER stamp = {};
        bool muted = false;
    };

    enum class Ended { stopped, deviceGone, unusable };

    void play();
    void playWasapi();
    // Plays through waveOut until stop is called; `why` is the reason WASAPI is not used, if any.
    void playWaveOut(const std::string& why);
    // Plays on one device until it goes away, the default device changes, or stop is called;
    // `unusable` when the device takes neither format, with the reason in `why`.
    Ended playOn(void* enumerator, HANDLE defaultChanged, std::string& why);
    // Where program time will be `ahead` frames from now, and whether it runs and is heard.
    Position expected(int ahead) const;
    void fill(std::int16_t* frames, int count, int ahead);

    Mixer& mixer;
    Report report;
    Interface use;
    std::thread thread;
    HANDLE stopEvent = nullptr;
    mutable std::mutex lock;
    Position position;
    LARGE_INTEGER frequency = {};
    Playhead playhead; // on the thread
    bool reported = false; // whether the missing device has been reported since it was last there
};

} // namespace tovrel
