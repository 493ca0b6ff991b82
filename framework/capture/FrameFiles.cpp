/*
 * Names the numbered images of a render, and finds and removes them again. Removal works from the
 * same list that the search returns, so both agree on which files belong to a render.
 */
#include "capture/FrameFiles.h"

#include "base/SystemError.h"
#include "base/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace tovrel {

namespace {

const wchar_t* const framePrefix = L"frame-";
const wchar_t* const frameSuffix = L".png";

// The search also matches on short 8.3 names, so that "frame-*.png" finds "frame-1.pngx" too: each
// long name found is checked again.
bool isFrameName(const std::wstring& name)
{
    // The prefix has 6 characters and the suffix 4, so a name needs at least 11: "frame-1.png"
    // passes and "frame-.png" does not. The size is tested first, which keeps the suffix's start
    // inside the name.
    const std::size_t prefix = std::wcslen(framePrefix);
    const std::size_t suffix = std::wcslen(frameSuffix);
    return name.size() > prefix + suffix && CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                                                           static_cast<int>(prefix), framePrefix,
                                                           static_cast<int>(prefix)) == CSTR_EQUAL &&
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str() + name.size() - suffix,
                          static_cast<int>(suffix), frameSuffix, static_cast<int>(suffix)) == CSTR_EQUAL;
}

} // namespace

std::string frameFileName(const std::string& folder, int frame)
{
    char name[32];
    // Frame 7 gives frame-00007.png, and frame 123456 keeps all six digits.
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    return folder + "\\" + name;
}

std::vector<std::string> frameFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    const std::wstring pattern = wideText(folder) + L"\\" + framePrefix + L"*" + frameSuffix;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    // A missing folder and one without a match both end here with an empty list, which
    // removeFrameFiles counts as success.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && isFrameName(name))
            names.push_back(utf8Text(name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // The search promises no order. Sorting as text gives frame order as long as the numbers have
    // five digits.
    std::sort(names.begin(), names.end());
    return names;
}

bool removeFrameFiles(const std::string& folder, std::string& error)
{
    // The list is complete and the search closed before the first deletion. After a failure, the
    // files already removed stay removed.
    for (const std::string& name : frameFilesIn(folder)) {
        const std::string path = folder + "\\" + name;
        if (!DeleteFileW(wideText(path).c_str())) {
            error = "Cannot remove \"" + path + "\": " + systemErrorText(GetLastError());
            return false;
        }
    }
    return true;
}

} // namespace tovrel
