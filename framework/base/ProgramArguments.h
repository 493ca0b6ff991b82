#pragma once

#include <string>
#include <vector>

namespace tovrel {

// The program's command line as UTF-8 arguments, split from the system's wide command line as
// the C runtime of Windows splits it (quotes, backslashes), argv[0] the program. The runtime's own
// __argv holds them in the user's code page, where a file name in another script is lost.
class ProgramArguments {
public:
    ProgramArguments();
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int count() const { return static_cast<int>(pointers.size()) - 1; }
    // `count()` arguments and a null pointer after them, valid while this object lives.
    char** values() { return pointers.data(); }

private:
    std::vector<std::string> arguments;
    std::vector<char*> pointers;
};

} // namespace tovrel
