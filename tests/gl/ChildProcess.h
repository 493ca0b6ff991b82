#pragma once

// Runs the current test case again in a child process, for what must hold from the start of a
// process: an environment variable that the driver reads when it loads, or the version of the
// operating system that Wine reports for an executable's name. The child knows itself by
// isChildProcess(), does its part and prints what it saw in lines "probe: KEY=VALUE"; the parent
// reads those lines.

#include <map>
#include <string>

struct ChildOutcome {
    // False when the child had to be ended after the time limit.
    bool finished;
    unsigned long exitCode;
    // Everything the child printed.
    std::string output;
    // The KEY=VALUE pairs of its probe lines; a value runs to the end of its line.
    std::map<std::string, std::string> probe;
};

bool isChildProcess();

// Runs the current test case in a child with `variable` set to `value` in its environment (an
// empty name sets nothing). `executableName`, when not empty, is the file name of a copy of this
// executable, made beside it for the child and removed afterwards.
ChildOutcome runTestInChild(const std::string& variable, const std::string& value,
                            const std::string& executableName = std::string());

// Prints the probe line of a child.
void printProbe(const std::map<std::string, std::string>& values);
