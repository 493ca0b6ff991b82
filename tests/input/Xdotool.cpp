#include "Xdotool.h"

#include <windows.h>

#include <fstream>

namespace {

// Generous: on a machine busy with other test processes, Wine's start of a Unix program has been
// seen to take more than 10 s.
const DWORD timeLimitMilliseconds = 30000;

} // namespace

// Wine starts a Unix program given by its Z: path, with this process's environment (DISPLAY
// among it) and working directory, but hands back no process handle to wait on. So xdotool runs
// inside a shell that writes its exit status to a file in the working directory, and this waits
// for the file. The file is named by GetTempFileName, which makes it: the key and the mouse tests
// share the directory and may run at once, each in a Wine server started anew for it, where
// process ids repeat, and a name made of the id let one test delete another's status and then
// wait for its own in vain.
::testing::AssertionResult xdotool(const std::string& arguments)
{
    char made[MAX_PATH];
    if (GetTempFileNameA(".", "xdo", 0, made) == 0)
        return ::testing::AssertionFailure() << "could not make a status file for xdotool " << arguments
                                             << " (error " << GetLastError() << ")";
    // The shell writes beside it and renames over it: the empty file reads as no status yet. The
    // name alone, without ".\", which the shell would read as an escape.
    const std::string path = made;
    const std::string statusFile = path.substr(path.find_last_of('\\') + 1);
    std::string commandLine = "Z:\\bin\\sh -c \"xdotool " + arguments + "; echo $? >" + statusFile +
                              ".part && mv " + statusFile + ".part " + statusFile + "\"";

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD error = GetLastError();
        DeleteFileA(statusFile.c_str());
        return ::testing::AssertionFailure() << "could not start a shell for xdotool " << arguments
                                             << " (error " << error << ")";
    }
    for (HANDLE handle : {process.hThread, process.hProcess})
        if (handle != nullptr)
            CloseHandle(handle);

    const DWORD start = GetTickCount();
    for (;;) {
        std::ifstream status(statusFile);
        int exitCode = -1;
        if (status >> exitCode) {
            status.close();
            DeleteFileA(statusFile.c_str());
            if (exitCode != 0)
                return ::testing::AssertionFailure() << "xdotool " << arguments << " exited with " << exitCode;
            return ::testing::AssertionSuccess();
        }
        if (GetTickCount() - start > timeLimitMilliseconds) {
            DeleteFileA(statusFile.c_str());
            return ::testing::AssertionFailure() << "xdotool " << arguments << " did not finish within "
                                                 << timeLimitMilliseconds / 1000 << " s";
        }
        Sleep(5);
    }
}
