#include "channels/TextureFile.h"

#include "channels/TextureData.h"

#include <windows.h>

namespace tovrel {

namespace {

bool isMissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_NETPATH || error == ERROR_BAD_PATHNAME;
}

TextureFileRead readOpened(HANDLE file, std::vector<std::uint8_t>& bytes)
{
    // A name such as NUL, CON or a pipe opens a device rather than a file; its "contents" are no
    // texture and reading it may never end.
    if (GetFileType(file) != FILE_TYPE_DISK)
        return TextureFileRead::notAFile;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information))
        return TextureFileRead::unreadable;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return TextureFileRead::notAFile;
    const std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > maxTextureBytes)
        return TextureFileRead::tooLarge;

    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            return TextureFileRead::unreadable;
        // Cut short while it was read: whatever is there is decoded, and found truncated.
        if (got == 0) {
            bytes.resize(done);
            break;
        }
        done += got;
    }
    return TextureFileRead::ok;
}

} // namespace

TextureFileRead readTextureFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    // Backup semantics let a folder be opened, so that it is told from a file that is missing.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return isMissingError(GetLastError()) ? TextureFileRead::missing : TextureFileRead::unreadable;
    const TextureFileRead result = readOpened(file, bytes);
    CloseHandle(file);
    if (result != TextureFileRead::ok)
        bytes.clear();
    return result;
}

const char* describeTextureFileRead(TextureFileRead result)
{
    switch (result) {
    case TextureFileRead::ok:
        return "was read";
    case TextureFileRead::missing:
        return "is not there";
    case TextureFileRead::notAFile:
        return "is not a file";
    case TextureFileRead::unreadable:
        return "cannot be read";
    case TextureFileRead::tooLarge:
        return "is larger than 256 MiB";
    }
    return "cannot be read";
}

} // namespace tovrel
