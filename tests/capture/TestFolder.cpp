#include "TestFolder.h"

#include <gtest/gtest.h>

#include "base/GdiplusHeaders.h"

#include <algorithm>

namespace {

void removeTree(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(path);
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

TestFolder::TestFolder()
{
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    folder = std::string(test.test_suite_name()) + "." + test.name() + ".files";
    std::replace(folder.begin(), folder.end(), '/', '_');
    removeTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
}

TestFolder::~TestFolder()
{
    removeTree(folder);
}

std::vector<std::string> TestFolder::names() const
{
    std::vector<std::string> found;
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..")
            found.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end());
    return found;
}

GdiplusSession::GdiplusSession()
    : token(0)
{
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
}

GdiplusSession::~GdiplusSession()
{
    Gdiplus::GdiplusShutdown(token);
}

unsigned patternColour(int x, int y)
{
    const unsigned red = static_cast<unsigned>(255 - x - y) & 0xFF;
    const unsigned green = static_cast<unsigned>(20 * y + 2) & 0xFF;
    const unsigned blue = static_cast<unsigned>(10 * x + 1) & 0xFF;
    return red << 16 | green << 8 | blue;
}

tovrel::Image patternImage(int width, int height)
{
    tovrel::Image image;
    image.width = width;
    image.height = height;
    for (int row = 0; row < height; ++row) {
        // Stored bottom row first.
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const unsigned colour = patternColour(x, y);
            image.pixels.push_back(static_cast<std::uint8_t>(colour));
            image.pixels.push_back(static_cast<std::uint8_t>(colour >> 8));
            image.pixels.push_back(static_cast<std::uint8_t>(colour >> 16));
            image.pixels.push_back(static_cast<std::uint8_t>(x * 37 + y));
        }
    }
    return image;
}
