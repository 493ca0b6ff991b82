/*
 * Runs the current gtest case again in a second process of the same executable and brings back its
 * output. runTestInChild sets a marker variable, starts the executable with a filter naming the
 * running test, and captures standard output and error in one file. The child inherits the marker,
 * so isChildProcess is true there, and what it writes with printProbe is turned back into a map by
 * readProbe. The marker is set in the calling process too, so a test asks isChildProcess before it
 * calls runTestInChild.
 */
#include "ChildProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

const char* const childMarker = "PARVANE_TEST_CHILD";
// In milliseconds, so 30 seconds.
const DWORD childTimeLimit = 30000;

std::string ownExecutable()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

// Keeps the directory with its separator: "C:\t\gl.exe" and "a.txt" give "C:\t\a.txt". Without a
// separator, npos + 1 wraps to 0 and the bare file name remains.
std::string besideOwnExecutable(const std::string& fileName)
{
    const std::string own = ownExecutable();
    return own.substr(0, own.find_last_of("\\/") + 1) + fileName;
}

// Works only while a test is running, since gtest has no current test info otherwise.
std::string currentTestName()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}

std::map<std::string, std::string> readProbe(const std::string& output)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // Text-mode output ends lines with "\r\n", and getline removes only the "\n".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first '=' splits the line, so "probe: key=a=b" gives "key" and "a=b". A repeated key
        // keeps its last value.
        const std::size_t equals = line.find('=');
        if (line.compare(0, 7, "probe: ") == 0 && equals != std::string::npos)
            values[line.substr(7, equals - 7)] = line.substr(equals + 1);
    }
    return values;
}

} // namespace

bool isChildProcess()
{
    // With no buffer the call returns the size needed, terminator included, and 0 when the
    // variable is not set.
    return GetEnvironmentVariableA(childMarker, nullptr, 0) != 0;
}

ChildOutcome runTestInChild(const std::string& variable, const std::string& value, const std::string& executableName)
{
    ChildOutcome outcome = {false, 0, std::string(), {}};
    std::string executable = ownExecutable();
    if (!executableName.empty()) {
        executable = besideOwnExecutable(executableName);
        if (!CopyFileA(ownExecutable().c_str(), executable.c_str(), FALSE)) {
            outcome.output = "could not copy the test executable to " + executable;
            return outcome;
        }
    }

    // The child inherits this process's environment.
    SetEnvironmentVariableA(childMarker, "1");
    if (!variable.empty())
        SetEnvironmentVariableA(variable.c_str(), value.c_str());

    // The child's output goes to a file of its own beside the executable, which goes when this
    // process closes its handle.
    const std::string outputPath = besideOwnExecutable("child-output-" + std::to_string(GetCurrentProcessId()) + ".txt");
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION child = {};
    std::string commandLine = "\"" + executable + "\" --gtest_filter=" + currentTestName();
    const bool started = CreateProcessA(executable.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child) != FALSE;
    if (started) {
        outcome.finished = WaitForSingleObject(child.hProcess, childTimeLimit) == WAIT_OBJECT_0;
        // Termination is asynchronous; the second wait makes the exit code final and lets the
        // copied executable be deleted below.
        if (!outcome.finished) {
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, INFINITE);
        }
        GetExitCodeProcess(child.hProcess, &outcome.exitCode);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);

        // The inherited handle shares its file position with this one, which therefore stands
        // after the child's last write.
        SetFilePointer(output, 0, nullptr, FILE_BEGIN);
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(output, buffer, sizeof buffer, &read, nullptr) && read > 0)
            outcome.output.append(buffer, read);
    } else {
        outcome.output = "could not start " + executable;
    }
    CloseHandle(output);
    outcome.probe = readProbe(outcome.output);
    if (!executableName.empty())
        DeleteFileA(executable.c_str());
    return outcome;
}

void printProbe(const std::map<std::string, std::string>& values)
{
    for (const auto& value : values)
        std::printf("probe: %s=%s\n", value.first.c_str(), value.second.c_str());
    // Output to a file is buffered in full, so unflushed lines would be lost if the child were
    // terminated later.
    std::fflush(stdout);
}
