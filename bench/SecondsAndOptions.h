#pragma once

#include "CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// The arguments of a benchmark that runs Parvane's Demo for a time, "NAME SECONDS [Parvane.exe's
// arguments...]": false, with the usage or the command line's error on the error stream, when
// they are wrong (the program then exits with 2).
inline bool secondsAndOptions(int argc, char** argv, const char* name, double& seconds, tovrel::CommandLine& options)
{
    seconds = argc >= 2 ? std::atof(argv[1]) : 0.0;
    if (seconds <= 0.0) {
        std::fprintf(stderr, "usage: %s SECONDS [Parvane.exe's arguments...]\n", name);
        return false;
    }
    // The remaining arguments, with this program's name standing first as Parvane.exe's would.
    argv[1] = argv[0];
    std::string error;
    if (!tovrel::parseCommandLine(argc - 1, argv + 1, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}
