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

// Writes `count` units from `data` through `write`, which may take fewer at a time.
template <typename Unit, typename Write>
bool writeInPieces(const Unit* data, std::size_t count, Write write)
{
    while (count > 0) {
        DWORD written = 0;
        if (!write(data, static_cast<DWORD>(count), written) || written == 0)
            return false;
        data += written;
        count -= written;
    }
    return true;
}

// A console shows what it is given in its own code page, which holds few of the world's scripts:
// it is given the text as UTF-16. A file or a pipe gets the UTF-8 bytes as they are.
bool writeAll(HANDLE handle, const std::string& text)
{
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) == 0)
        return writeInPieces(text.data(), text.size(), [handle](const char* data, DWORD count, DWORD& written) {
            return WriteFile(handle, data, count, &written, nullptr) != 0;
        });
    const std::wstring wide = wideText(text);
    return writeInPieces(wide.data(), wide.size(), [handle](const wchar_t* data, DWORD count, DWORD& written) {
        return WriteConsoleW(handle, data, count, &written, nullptr) != 0;
    });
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
