#include "base/FileRead.h"

#include "base/WideText.h"

#include <windows.h>

#include <algorithm>

namespace tovrel {

namespace {

// How long a file that another program holds locked is waited for, in all.
const DWORD lockedRetryMilliseconds = 1000;
const DWORD lockedRetryInterval = 20;

bool isLockedError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool isMissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_NETPATH || error == ERROR_BAD_PATHNAME;
}

// Opens for reading with every kind of sharing, waiting out a lock. Backup semantics let a folder
// be opened, so that it is told from a file that is missing. INVALID_HANDLE_VALUE with the
// reason when it cannot be opened.
HANDLE openShared(const std::string& path, FileRead& failure)
{
    const std::wstring name = wideText(path);
    const DWORD start = GetTickCount();
    for (;;) {
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        const DWORD error = GetLastError();
        if (!isLockedError(error)) {
            failure = isMissingError(error) ? FileRead::missing : FileRead::unopenable;
            return INVALID_HANDLE_VALUE;
        }
        if (GetTickCount() - start >= lockedRetryMilliseconds) {
            failure = FileRead::unreadable;
            return INVALID_HANDLE_VALUE;
        }
        Sleep(lockedRetryInterval);
    }
}

// How much more is read at a time once the size that the file had when it was opened is read.
const std::size_t growth = 64 * 1024;

// Reads to the end of the file, straight into `bytes`, which holds `size` bytes: the file may have
// grown since its size was taken, or shrunk. One byte past the limit is enough to know that it is
// too large.
template <typename Bytes>
FileRead readContents(HANDLE file, std::uint64_t maxSize, Bytes& bytes)
{
    const DWORD start = GetTickCount();
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxSize + 1, filled + growth)));
        DWORD got = 0;
        if (!ReadFile(file, &bytes[filled], static_cast<DWORD>(bytes.size() - filled), &got, nullptr)) {
            // A byte range locked by the writer: wait for it like a locked file.
            if (isLockedError(GetLastError()) && GetTickCount() - start < lockedRetryMilliseconds) {
                Sleep(lockedRetryInterval);
                continue;
            }
            return FileRead::unreadable;
        }
        if (got == 0) {
            bytes.resize(filled);
            return FileRead::ok;
        }
        filled += got;
        if (filled > maxSize)
            return FileRead::tooLarge;
    }
}

template <typename Bytes>
FileRead readOpened(HANDLE file, std::uint64_t maxSize, Bytes& bytes)
{
    // A name such as NUL, CON or a pipe's opens a device rather than a file.
    if (GetFileType(file) != FILE_TYPE_DISK)
        return FileRead::notAFile;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information))
        return FileRead::unreadable;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileRead::folder;
    const std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > maxSize)
        return FileRead::tooLarge;
    // Room for the end of the file to be seen without moving what was read.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxSize + 1, size + growth)));
    bytes.resize(static_cast<std::size_t>(size));
    return readContents(file, maxSize, bytes);
}

template <typename Bytes>
FileRead readWhole(const std::string& path, std::uint64_t maxSize, Bytes& bytes)
{
    bytes.clear();
    FileRead result = FileRead::ok;
    const HANDLE file = openShared(path, result);
    if (file == INVALID_HANDLE_VALUE)
        return result;
    result = readOpened(file, maxSize, bytes);
    CloseHandle(file);
    if (result != FileRead::ok) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return result;
}

} // namespace

FileRead readWholeFile(const std::string& path, std::uint64_t maxSize, std::string& bytes)
{
    return readWhole(path, maxSize, bytes);
}

FileRead readWholeFile(const std::string& path, std::uint64_t maxSize, std::vector<std::uint8_t>& bytes)
{
    return readWhole(path, maxSize, bytes);
}

Presence presenceOf(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(wideText(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Presence::missing;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ? Presence::notAFile : Presence::file;
}

} // namespace tovrel
