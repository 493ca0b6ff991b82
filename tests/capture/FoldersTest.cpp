// Folders made for captures: where a path starts, which is never made, and long-path and UNC
// forms on the real file system.

#include "TestFolder.h"

#include "base/PathNames.h"
#include "capture/Folders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace tovrel;

namespace {

struct RootCase {
    const char* path;
    const char* root;
};

class FolderRoot : public testing::TestWithParam<RootCase> {};

TEST_P(FolderRoot, IsTheDriveShareOrRootThatIsNeverMade)
{
    const std::string path = GetParam().path;
    EXPECT_EQ(path.substr(0, pathRootLength(path)), GetParam().root);
}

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
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(folder.path(name).c_str(), MAX_PATH, full, nullptr);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, static_cast<DWORD>(MAX_PATH));
    return std::string("\\\\?\\") + full;
}

TEST(CreateFolders, TakesAnExistingLongPathFolderAndMakesMissingOnesBelowIt)
{
    const TestFolder folder;
    CreateDirectoryA(folder.path("there").c_str(), nullptr);
    std::string error;
    EXPECT_TRUE(createFolders(longPath(folder, "there"), error)) << error;
    EXPECT_TRUE(createFolders(longPath(folder, "there\\a\\b"), error)) << error;
    const DWORD attributes = GetFileAttributesA(folder.path("there\\a\\b").c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

TEST(CreateFolders, NamesTheFolderOnAShareThatIsNotThere)
{
    std::string error;
    EXPECT_FALSE(createFolders("\\\\nosuchserver\\share\\frames", error));
    EXPECT_EQ(error.rfind("Cannot create the folder \"\\\\nosuchserver\\share\\frames\": ", 0), 0u) << error;
}

} // namespace
