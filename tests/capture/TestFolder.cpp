/*
 * Gives a test a folder of its own, a GDI+ session tied to an object's life, and a picture whose
 * pixels can be computed again for comparison. The folder's name is kept in UTF-8 and widened for
 * the Win32 calls. Constructor and destructor both go through removeTree, so files left by a run
 * that broke off don't reach the next one. patternImage takes its colours from patternColour, so a
 * test can check a written file against the same formula.
 */
#include "TestFolder.h"

#include <gtest/gtest.h>

#include "base/GdiplusHeaders.h"
#include "base/WideText.h"

#include <algorithm>

namespace {

// Names are UTF-8, as the framework's are, so that a test may make files named in any script.
void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    // A folder that doesn't exist gives no handle; the removal below then fails and its result is
    // ignored, which is the usual case for a fresh test.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Following ".." would climb out of the folder and delete its siblings.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(path);
            } else {
                // DeleteFileW refuses a file marked read-only.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &entry));
        // The open search would keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

TestFolder::TestFolder()
{
    // Null outside a running test, so the object must be made in a test body or a fixture.
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    folder = std::string(test.test_suite_name()) + "." + test.name() + ".files";
    // Parameterised and typed tests have slashes in their names, which would ask for nested
    // folders.
    std::replace(folder.begin(), folder.end(), '/', '_');
    removeTree(tovrel::wideText(folder));
    CreateDirectoryW(tovrel::wideText(folder).c_str(), nullptr);
}

TestFolder::~TestFolder()
{
    removeTree(tovrel::wideText(folder));
}

std::vector<std::string> TestFolder::names() const
{
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(tovrel::wideText(folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::string name = tovrel::utf8Text(entry.cFileName);
        if (name != "." && name != "..")
            found.push_back(name);
    } while (FindNextFileW(search, &entry));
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
    // At (2, 1) this gives red 252, green 22 and blue 21, so 0xFC1615.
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
            // The low byte is blue, so the bytes go out as blue, green, red, alpha.
            const unsigned colour = patternColour(x, y);
            image.pixels.push_back(static_cast<std::uint8_t>(colour));
            image.pixels.push_back(static_cast<std::uint8_t>(colour >> 8));
            image.pixels.push_back(static_cast<std::uint8_t>(colour >> 16));
            image.pixels.push_back(static_cast<std::uint8_t>(x * 37 + y));
        }
    }
    return image;
}
