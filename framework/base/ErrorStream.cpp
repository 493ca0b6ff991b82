#include "base/ErrorStream.h"

#include <windows.h>

namespace tovrel {

namespace {

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The handle to write to, found on first use: the process's own standard error, else the parent's
// console, else none. A console that was attached is kept for the rest of the process.
HANDLE errorHandle()
{
    static bool looked = false;
    static HANDLE handle = nullptr;
    if (!looked) {
        looked = true;
        handle = GetStdHandle(STD_ERROR_HANDLE);
        if (!usable(handle)) {
            handle = nullptr;
            if (AttachConsole(ATTACH_PARENT_PROCESS)) {
                const HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                                   nullptr, OPEN_EXISTING, 0, nullptr);
                if (usable(console))
                    handle = console;
            }
        }
    }
    return handle;
}

bool writeAll(HANDLE handle, const std::string& text)
{
    const char* data = text.data();
    std::string::size_type left = text.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, data, static_cast<DWORD>(left), &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

void writeErrorStream(const std::string& text)
{
    const HANDLE handle = errorHandle();
    if (handle == nullptr || !writeAll(handle, text))
        OutputDebugStringA(text.c_str());
}

bool errorStreamIsConsole()
{
    DWORD mode = 0;
    const HANDLE handle = errorHandle();
    return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

void reportMessage(const std::string& text)
{
    OutputDebugStringA(text.c_str());
    const HANDLE handle = errorHandle();
    if (handle != nullptr)
        writeAll(handle, text);
}

} // namespace tovrel
