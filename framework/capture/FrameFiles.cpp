#include "capture/FrameFiles.h"

#include "base/SystemError.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovrel {

namespace {

const char* const framePrefix = "frame-";
const char* const frameSuffix = ".png";

// The search also matches on short 8.3 names, so that "frame-*.png" finds "frame-1.pngx" too: each
// long name found is checked again.
bool isFrameName(const std::string& name)
{
    const std::size_t prefix = std::strlen(framePrefix);
    const std::size_t suffix = std::strlen(frameSuffix);
    return name.size() > prefix + suffix && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                                                           static_cast<int>(prefix), framePrefix,
                                                           static_cast<int>(prefix)) == CSTR_EQUAL &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str() + name.size() - suffix,
                          static_cast<int>(suffix), frameSuffix, static_cast<int>(suffix)) == CSTR_EQUAL;
}

} // namespace

std::string frameFileName(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    return folder + "\\" + name;
}

std::vector<std::string> frameFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    const HANDLE search =
        FindFirstFileA((folder + "\\" + framePrefix + "*" + frameSuffix).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && isFrameName(entry.cFileName))
            names.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

bool removeFrameFiles(const std::string& folder, std::string& error)
{
    for (const std::string& name : frameFilesIn(folder)) {
        const std::string path = folder + "\\" + name;
        if (!DeleteFileA(path.c_str())) {
            error = "Cannot remove \"" + path + "\": " + systemErrorText(GetLastError());
            return false;
        }
    }
    return true;
}

} // namespace tovrel
