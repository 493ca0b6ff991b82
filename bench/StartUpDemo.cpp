// Parvane's Demo, closing itself once its first frame is drawn and printing how long that took
// from the process's creation, in milliseconds:
//     StartUpDemo.exe [Parvane.exe's arguments...]
// The frame counts as drawn when the driver has finished it (glFinish), so that work the driver
// put off, such as textures uploaded at start-up, is in the figure.

#include "Demo.h"

#include "gl/GLFunctions.h"

#include <cstdio>

namespace {

ULONGLONG ticksOf(const FILETIME& time)
{
    return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

class StartUpDemo : public Demo {
public:
    using Demo::Demo;

    double milliseconds = 0.0;

protected:
    void render() override
    {
        Demo::render();
        if (drawn)
            return;
        drawn = true;
        glFinish();
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        FILETIME created;
        FILETIME exited;
        FILETIME kernel;
        FILETIME user;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        // File times count 100 ns.
        milliseconds = static_cast<double>(ticksOf(now) - ticksOf(created)) / 10000.0;
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }

private:
    bool drawn = false;
};

} // namespace

int main(int argc, char** argv)
{
    tovrel::CommandLine options;
    std::string error;
    if (!tovrel::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    StartUpDemo demo(options);
    demo.desiredSamples = -1;
    demo.reportFailuresOnErrorStream = true;
    const int result = demo.run();
    if (result == 0)
        std::printf("%.1f ms\n", demo.milliseconds);
    return result;
}
