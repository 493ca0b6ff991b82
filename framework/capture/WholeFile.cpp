#include "capture/WholeFile.h"

#include "base/SystemError.h"
#include "base/WideText.h"

#include <windows.h>

namespace tovrel {

namespace {

bool writeAll(HANDLE file, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

// Fills the temporary file; the reason for a failure is left in GetLastError.
bool fill(const std::wstring& temporary, const std::vector<std::uint8_t>& bytes)
{
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool written = writeAll(file, bytes);
    const DWORD writeError = GetLastError();
    // A full disk may only show when the last blocks are flushed on closing.
    const bool closed = CloseHandle(file) != 0;
    if (!written)
        SetLastError(writeError);
    return written && closed;
}

std::string cannotWrite(const std::string& path, DWORD reason)
{
    return "Cannot write \"" + path + "\": " + systemErrorText(reason);
}

} // namespace

bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    // A crash may leave the temporary file behind, but never a broken file under the real name.
    const std::wstring target = wideText(path);
    const std::wstring temporary = target + L".partial";
    if (fill(temporary, bytes) && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    const DWORD reason = GetLastError();
    DeleteFileW(temporary.c_str());
    error = cannotWrite(path, reason);
    return false;
}

} // namespace tovrel
