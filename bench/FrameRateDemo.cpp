// Parvane's Demo, drawing as fast as it can for a fixed time, then closing itself and printing
// the frames per second and the memory allocations per frame of the measured time:
//     FrameRateDemo.exe SECONDS [--full-screen] [Parvane.exe's arguments...]
// The first half second is not measured, so that start-up and the first compile stay out.

#include "AllocationCounter.h"
#include "Demo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

LARGE_INTEGER now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter;
}

class FrameRateDemo : public Demo {
public:
    FrameRateDemo(const tovrel::CommandLine& options, double seconds)
        : Demo(options),
          seconds(seconds)
    {
        QueryPerformanceFrequency(&frequency);
    }

    double framesPerSecond = 0.0;
    double allocationsPerFrame = 0.0;

protected:
    void render() override
    {
        Demo::render();
        const LARGE_INTEGER counter = now();
        if (frames == 0)
            start = counter;
        ++frames;
        const double elapsed = static_cast<double>(counter.QuadPart - start.QuadPart) / frequency.QuadPart;
        if (!measuring && elapsed >= warmUp) {
            measuring = true;
            measuredStart = counter;
            measuredFrames = frames;
            measuredAllocations = allocationsSoFar();
        } else if (measuring && !closing && elapsed >= warmUp + seconds) {
            closing = true;
            const double measured = static_cast<double>(counter.QuadPart - measuredStart.QuadPart) / frequency.QuadPart;
            const long count = frames - measuredFrames;
            framesPerSecond = count / measured;
            allocationsPerFrame = static_cast<double>(allocationsSoFar() - measuredAllocations) / count;
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
        }
    }

private:
    static constexpr double warmUp = 0.5;
    const double seconds;
    LARGE_INTEGER frequency;
    LARGE_INTEGER start = {};
    LARGE_INTEGER measuredStart = {};
    long frames = 0;
    long measuredFrames = 0;
    long measuredAllocations = 0;
    bool measuring = false;
    bool closing = false;
};

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 0.0;
    if (seconds <= 0.0) {
        std::fprintf(stderr, "usage: FrameRateDemo SECONDS [--full-screen] [Parvane.exe's arguments...]\n");
        return 2;
    }
    // The remaining arguments, with this program's name standing first as Parvane.exe's would.
    const bool fullScreen = argc >= 3 && std::strcmp(argv[2], "--full-screen") == 0;
    const int skipped = fullScreen ? 2 : 1;
    argv[skipped] = argv[0];
    tovrel::CommandLine options;
    std::string error;
    if (!tovrel::parseCommandLine(argc - skipped, argv + skipped, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    FrameRateDemo demo(options, seconds);
    demo.desiredSamples = -1;
    demo.reportFailuresOnErrorStream = true;
    demo.startFullScreen = fullScreen;
    const int result = demo.run();
    if (result == 0)
        std::printf("%.1f frames/s %.3f allocations/frame\n", demo.framesPerSecond, demo.allocationsPerFrame);
    return result;
}
