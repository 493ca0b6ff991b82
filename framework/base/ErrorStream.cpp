#include "base/ErrorStream.h"

#include "base/WideText.h"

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
                const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                                    nullptr, OPEN_EXISTING, 0, nullptr);
                if (usable(console))
                    handle = console;
            }
        }
    }
    return handle;
}

bool writeBytes(HANDLE handle, const std::string& text)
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

// A console shows what it is given in its own code page, which holds few of the world's scripts:
// it is given the text as UTF-16. A file or a pipe gets the UTF-8 bytes as they are.
bool writeAll(HANDLE handle, const std::string& text)
{
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) == 0)
        return writeBytes(handle, text);
    const std::wstring wide = wideText(text);
    const wchar_t* data = wide.data();
    std::wstring::size_type left = wide.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, data, static_cast<DWORD>(left), &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

void writeDebugOutput(const std::string& text)
{
    OutputDebugStringW(wideText(text).c_str());
}

} // namespace

void writeErrorStream(const std::string& text)
{
    const HANDLE handle = errorHandle();
    if (handle == nullptr || !writeAll(handle, text))
        writeDebugOutput(text);
}

bool errorStreamIsConsole()
{
    DWORD mode = 0;
    const HANDLE handle = errorHandle();
    return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

void reportMessage(const std::string& text)
{
    writeDebugOutput(text);
    const HANDLE handle = errorHandle();
    if (handle != nullptr)
        writeAll(handle, text);
}

} // namespace tovrel
