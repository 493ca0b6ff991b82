// Parvane's Demo, logging when the picture's program time moves, so that a script can set the
// sound it records beside it:
//     SoundTimingDemo.exe SECONDS [Parvane.exe's arguments...]
// It closes itself after SECONDS and prints a line for every frame whose program time, pause or
// client width differs from the frame before:
//     WALL PROGRAM_TIME PAUSED WIDTH
// WALL being the system's clock in seconds since 1970 (the clock of the machine's other programs)
// when the frame was drawn, just before it is shown. The lines are kept until the end, so that
// writing them costs the frames nothing.

#include "Demo.h"
#include "SecondsAndOptions.h"
#include "WallClock.h"

#include <cstdio>
#include <vector>

namespace {

class SoundTimingDemo : public Demo {
public:
    SoundTimingDemo(const tovrel::CommandLine& options, double seconds)
        : Demo(options),
          seconds(seconds)
    {
        frames.reserve(1 << 16);
    }

    struct Frame {
        double wall;
        float time;
        bool paused;
        int width;
    };
    std::vector<Frame> frames;

protected:
    void render() override
    {
        Demo::render();
        const Frame frame = {wallClock(), programClock().time(), programClock().paused(), windowWidth};
        if (frames.empty())
            start = frame.wall;
        const bool changed = frames.empty() || frame.time != frames.back().time ||
                             frame.paused != frames.back().paused || frame.width != frames.back().width;
        if (changed)
            frames.push_back(frame);
        if (!closing && frame.wall - start >= seconds) {
            closing = true;
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
        }
    }

private:
    const double seconds;
    double start = 0.0;
    bool closing = false;
};

} // namespace

int main(int argc, char** argv)
{
    double seconds = 0.0;
    tovrel::CommandLine options;
    if (!secondsAndOptions(argc, argv, "SoundTimingDemo", seconds, options))
        return 2;

    SoundTimingDemo demo(options, seconds);
    demo.reportFailuresOnErrorStream = true;
    const int result = demo.run();
    for (const SoundTimingDemo::Frame& frame : demo.frames)
        std::printf("%.6f %.6f %d %d\n", frame.wall, frame.time, frame.paused ? 1 : 0, frame.width);
    return result;
}
