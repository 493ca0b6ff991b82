#include "Demo.h"

#include "base/ErrorStream.h"

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    tovrel::CommandLine options;
    std::string error;
    if (!tovrel::parseCommandLine(__argc, __argv, options, error)) {
        tovrel::writeErrorStream(error + "\n\n" + tovrel::commandLineUsage("Parvane.exe", Demo::keys));
        return 2;
    }
    if (options.help) {
        tovrel::writeErrorStream(tovrel::commandLineUsage("Parvane.exe", Demo::keys));
        return 0;
    }

    int result;
    {
        Demo demo(options);
        demo.desiredSamples = -1;
        // A script that renders to files reads failures on the error stream and never waits for a box.
        demo.reportFailuresOnErrorStream = options.rendering();
        result = demo.run();
    }
    return result;
}
