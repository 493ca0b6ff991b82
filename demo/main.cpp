#include "Demo.h"

#include "base/ErrorStream.h"
#include "base/ProgramArguments.h"
#include "project/ProjectUnpack.h"

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    tovrel::CommandLine options;
    std::string error;
    tovrel::ProgramArguments arguments;
    if (!tovrel::parseCommandLine(arguments.count(), arguments.values(), options, error)) {
        // The usage is long: the mistake stays in sight above a line that says where to find it.
        tovrel::writeErrorStream(error + "\nRun \"Parvane.exe --help\" for the usage.\n");
        return 2;
    }
    if (options.help) {
        tovrel::writeErrorStream(tovrel::commandLineUsage("Parvane.exe", Demo::keys));
        return 0;
    }
    if (options.version) {
        tovrel::writeErrorStream("Parvane " PARVANE_VERSION "\n");
        return 0;
    }
    if (options.unpacking()) {
        const int result = tovrel::unpackProject(options.project, options.unpackFolder, options.overwrite, error);
        tovrel::writeErrorStream((result == 0 ? "Unpacked \"" + options.project + "\" into \"" + options.unpackFolder + "\"."
                                              : error) +
                                 "\n");
        return result;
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
