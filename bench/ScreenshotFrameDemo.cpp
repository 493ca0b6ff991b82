// Parvane's Demo, drawing as fast as it can for a fixed time and taking a screenshot every
// twentieth frame the way F12 does (the read-back after drawing, before the buffers are swapped),
// then closing itself and printing, in milliseconds, the median frame without a screenshot, the
// median frame with one, and the median read-back alone:
//     ScreenshotFrameDemo.exe SECONDS [Parvane.exe's arguments...]
// A frame is measured from the start of one render to the start of the next, so that it holds the
// swap and the main loop's own work. The first half second is not measured.

#include "Demo.h"
#include "SecondsAndOptions.h"

#include "capture/Screenshots.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double secondsBetween(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

LARGE_INTEGER now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter;
}

double medianMilliseconds(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2] * 1000.0;
}

class ScreenshotFrameDemo : public Demo {
public:
    ScreenshotFrameDemo(const tovrel::CommandLine& options, double measured)
        : Demo(options),
          measuredSeconds(measured),
          shotsTitle("Bench"),
          shots("Screenshots", "Bench", shotsTitle)
    {
    }

    std::vector<double> plainFrames;
    std::vector<double> screenshotFrames;
    std::vector<double> readBacks;

protected:
    void render() override
    {
        const LARGE_INTEGER start = now();
        if (frames == 0)
            firstStart = start;
        else if (measuring)
            (previousHadScreenshot ? screenshotFrames : plainFrames).push_back(secondsBetween(previousStart, start));
        previousStart = start;
        ++frames;

        Demo::render();
        previousHadScreenshot = measuring && frames % 20 == 0;
        if (previousHadScreenshot) {
            const LARGE_INTEGER before = now();
            shots.take(windowWidth, windowHeight);
            readBacks.push_back(secondsBetween(before, now()));
        }

        const double elapsed = secondsBetween(firstStart, start);
        measuring = elapsed >= warmUp;
        if (!closing && elapsed >= warmUp + measuredSeconds) {
            closing = true;
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
        }
    }

    void shutdown() override
    {
        shots.finish();
        Demo::shutdown();
    }

private:
    static constexpr double warmUp = 0.5;
    const double measuredSeconds;
    // The bench's screenshots are not reported: nothing shows this title.
    tovrel::WindowTitle shotsTitle;
    tovrel::Screenshots shots;
    LARGE_INTEGER firstStart = {};
    LARGE_INTEGER previousStart = {};
    long frames = 0;
    bool measuring = false;
    bool previousHadScreenshot = false;
    bool closing = false;
};

} // namespace

int main(int argc, char** argv)
{
    double seconds = 0.0;
    tovrel::CommandLine options;
    if (!secondsAndOptions(argc, argv, "ScreenshotFrameDemo", seconds, options))
        return 2;

    ScreenshotFrameDemo demo(options, seconds);
    demo.desiredSamples = -1;
    demo.reportFailuresOnErrorStream = true;
    const int result = demo.run();
    if (result == 0)
        std::printf("%.3f %.3f %.3f %u\n", medianMilliseconds(demo.plainFrames),
                    medianMilliseconds(demo.screenshotFrames), medianMilliseconds(demo.readBacks),
                    static_cast<unsigned>(demo.screenshotFrames.size()));
    return result;
}
