// Folders made for captures: where a path starts, which is never made, and long-path and UNC
// forms on the real file system.

#include "TestFolder.h"

#include "base/PathNames.h"
#include "capture/Folders.h"
#include "capture/FrameFiles.h"
#include "capture/WholeFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace tovrel;

namespace {

// A path and the leading part of it that is expected to count as its root, empty for a relative
// path.
struct RootCase {
    const char* path;
    const char* root;
};

class FolderRoot : public testing::TestWithParam<RootCase> {};

TEST_P(FolderRoot, IsTheDriveShareOrRootThatIsNeverMade)
{
    const std::string path = GetParam().path;
    // pathRootLength gives a count of characters from the start: 3 for "C:\frames", which cuts out
    // "C:\".
    EXPECT_EQ(path.substr(0, pathRootLength(path)), GetParam().root);
}

// The root takes in the separator after it where there is one, so "\\server\share" stands without
// and "\\server\share\" with it. "C:frames" is relative to the current folder of drive C, and its
// root is the bare "C:".
INSTANTIATE_TEST_SUITE_P(Paths, FolderRoot,
                         testing::Values(RootCase{"frames\\a", ""}, RootCase{"", ""}, RootCase{"C:\\frames", "C:\\"},
                                         RootCase{"C:frames", "C:"}, RootCase{"\\frames", "\\"},
                                         RootCase{"/frames", "/"}, RootCase{"\\\\?\\C:\\frames\\a", "\\\\?\\C:\\"},
                                         RootCase{"\\\\?\\C:", "\\\\?\\C:"}, RootCase{"\\\\.\\C:\\frames", "\\\\.\\C:\\"},
                                         RootCase{"\\\\server\\share\\frames", "\\\\server\\share\\"},
                                         RootCase{"//server/share/frames", "//server/share/"},
                                         RootCase{"\\\\server\\share", "\\\\server\\share"},
                                         RootCase{"\\\\?\\UNC\\server\\share\\frames", "\\\\?\\UNC\\server\\share\\"},
                                         // "/" is a name's character in a long path, not a separator.
                                         RootCase{"\\\\?\\C:/frames\\a", "\\\\?\\C:/frames\\"}));

// The absolute long-path form of `name` in the test's folder.
std::string longPath(const TestFolder& folder, const std::string& name)
{
    // The "\\?\" prefix turns off the system's own tidying of paths, so the path must be absolute
    // before the prefix goes on.
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(folder.path(name).c_str(), MAX_PATH, full, nullptr);
    EXPECT_GT(length, 0u);
    // When the buffer is too small the call returns the size it needs, MAX_PATH or more, and
    // leaves no usable path in it; a smaller result is the length of the path written.
    EXPECT_LT(length, static_cast<DWORD>(MAX_PATH));
    return std::string("\\\\?\\") + full;
}

TEST(CreateFolders, TakesAnExistingLongPathFolderAndMakesMissingOnesBelowIt)
{
    const TestFolder folder;
    // Made under its plain name, then handed to createFolders in long-path form, which has to
    // recognise it as already there.
    CreateDirectoryA(folder.path("there").c_str(), nullptr);
    std::string error;
    EXPECT_TRUE(createFolders(longPath(folder, "there"), error)) << error;
    // Neither "a" nor "b" exists yet, so two levels are made in one call.
    EXPECT_TRUE(createFolders(longPath(folder, "there\\a\\b"), error)) << error;
    const DWORD attributes = GetFileAttributesA(folder.path("there\\a\\b").c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so it must be ruled
    // out before that bit means anything.
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

// Output folders named in other scripts are made, written into and listed under their own names:
// "出力\\кадры" (Chinese, then Cyrillic).
TEST(CreateFolders, MakesAndFillsFoldersNamedInOtherScripts)
{
    const TestFolder folder;
    const std::string top = "\xE5\x87\xBA\xE5\x8A\x9B";
    const std::string output = folder.path(top + "\\\xD0\xBA\xD0\xB0\xD0\xB4\xD1\x80\xD1\x8B");
    std::string error;
    ASSERT_TRUE(createFolders(output, error)) << error;
    // Only the upper folder lies directly in the test's folder, and its name must come back as the
    // same UTF-8 bytes.
    EXPECT_EQ(folder.names(), std::vector<std::string>{top});
    ASSERT_TRUE(writeWholeFile(frameFileName(output, 0), {1, 2, 3}, error)) << error;
    EXPECT_EQ(frameFilesIn(output), std::vector<std::string>{"frame-00000.png"});
    EXPECT_TRUE(removeFrameFiles(output, error)) << error;
    EXPECT_TRUE(frameFilesIn(output).empty());
}

// The share itself is the root and is not made, so the first folder tried, and named in the error,
// is "frames" below it.
TEST(CreateFolders, NamesTheFolderOnAShareThatIsNotThere)
{
    std::string error;
    EXPECT_FALSE(createFolders("\\\\nosuchserver\\share\\frames", error));
    // rfind from position 0 only matches at the very start; the reason after the colon is the
    // system's wording and is left open.
    EXPECT_EQ(error.rfind("Cannot create the folder \"\\\\nosuchserver\\share\\frames\": ", 0), 0u) << error;
}

} // namespace
