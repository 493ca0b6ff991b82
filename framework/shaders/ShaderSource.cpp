#include "ShaderSource.h"

#include <windows.h>

#include <cstring>

namespace tovrel {

namespace {

// How long a file that another program holds locked is waited for, in all.
const DWORD lockedRetryMilliseconds = 1000;
const DWORD lockedRetryInterval = 20;

bool isLockedError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Opens for reading with every kind of sharing, waiting out a lock. INVALID_HANDLE_VALUE with
// `locked` set when the lock outlasted the wait.
HANDLE openShared(const std::string& path, bool& locked)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        locked = isLockedError(GetLastError());
        if (!locked || GetTickCount() - start >= lockedRetryMilliseconds)
            return INVALID_HANDLE_VALUE;
        Sleep(lockedRetryInterval);
    }
}

// Reads to the end of the file, which may have grown since its size was taken; one byte past the
// limit is enough to know that it is too large.
SourceRead readContents(HANDLE file, std::string& text, unsigned long maxSize)
{
    const DWORD start = GetTickCount();
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            // A byte range locked by the writer: wait for it like a locked file.
            if (isLockedError(GetLastError()) && GetTickCount() - start < lockedRetryMilliseconds) {
                Sleep(lockedRetryInterval);
                continue;
            }
            return SourceRead::unreadable;
        }
        if (got == 0)
            return SourceRead::ok;
        if (text.size() + got > maxSize)
            return SourceRead::tooLarge;
        text.append(buffer, got);
    }
}

} // namespace

SourceRead readShaderSource(const std::string& path, std::string& text, unsigned long maxSize)
{
    text.clear();
    bool locked = false;
    const HANDLE file = openShared(path, locked);
    if (file == INVALID_HANDLE_VALUE)
        return locked ? SourceRead::unreadable : SourceRead::missing;

    SourceRead result = SourceRead::ok;
    LARGE_INTEGER size;
    // A project names its pass files: a name such as CON or a pipe's opens a device, not a file.
    if (GetFileType(file) != FILE_TYPE_DISK)
        result = SourceRead::notAFile;
    else if (!GetFileSizeEx(file, &size))
        result = SourceRead::unreadable;
    else if (size.QuadPart > static_cast<LONGLONG>(maxSize))
        result = SourceRead::tooLarge;
    else {
        text.reserve(static_cast<std::size_t>(size.QuadPart));
        result = readContents(file, text, maxSize);
    }
    CloseHandle(file);

    if (result == SourceRead::ok && std::memchr(text.data(), '\0', text.size()) != nullptr)
        result = SourceRead::holdsNul;
    if (result != SourceRead::ok)
        text.clear();
    return result;
}

const char* describeSourceRead(SourceRead result)
{
    switch (result) {
    case SourceRead::ok:
        return "was read";
    case SourceRead::missing:
        return "cannot be opened";
    case SourceRead::notAFile:
        return "is not a file";
    case SourceRead::unreadable:
        return "cannot be read";
    case SourceRead::tooLarge:
        return "is larger than 4 MiB";
    case SourceRead::holdsNul:
        return "holds a NUL byte";
    }
    return "cannot be read";
}

} // namespace tovrel
