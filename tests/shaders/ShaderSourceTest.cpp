#include "shaders/ShaderSource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

using namespace tovrel;

namespace {

// A file of its own in the temporary folder, removed afterwards.
class ShaderSourceFile : public testing::Test {
protected:
    void SetUp() override
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        char name[MAX_PATH];
        GetTempFileNameA(folder, "src", 0, name);
        path = name;
    }
    void TearDown() override { DeleteFileA(path.c_str()); }

    void write(const std::string& contents)
    {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(written, contents.size());
    }

    SourceRead read() { return readShaderSource(path, text); }

    std::string path;
    std::string text = "left over";
};

TEST_F(ShaderSourceFile, ReadsEveryByteAsItIs)
{
    const std::string contents = "#version 130\r\nvoid main() {}\n\xC3\xA9";
    write(contents);
    EXPECT_EQ(read(), SourceRead::ok);
    EXPECT_EQ(text, contents);
}

TEST_F(ShaderSourceFile, EmptyFileIsAnEmptyText)
{
    write("");
    EXPECT_EQ(read(), SourceRead::ok);
    EXPECT_EQ(text, "");
}

TEST_F(ShaderSourceFile, RefusesWhatWouldNotReachTheDriverWhole)
{
    write(std::string("void main() {}\0// more", 22));
    EXPECT_EQ(read(), SourceRead::holdsNul);
    EXPECT_EQ(text, "");

    write(std::string(maxShaderSourceSize, ' '));
    EXPECT_EQ(read(), SourceRead::ok);
    write(std::string(maxShaderSourceSize + 1, ' '));
    EXPECT_EQ(read(), SourceRead::tooLarge);
    EXPECT_EQ(text, "");
}

TEST_F(ShaderSourceFile, MissingFileOrFolder)
{
    DeleteFileA(path.c_str());
    EXPECT_EQ(read(), SourceRead::missing);
    text = "left over";
    EXPECT_EQ(readShaderSource(path + "\\inside", text), SourceRead::missing);
    EXPECT_EQ(text, "");
}

// A project names its pass files: a device's name opens no file, and reading it could wait forever.
TEST(ShaderSource, DeviceIsNotAFile)
{
    std::string text = "left over";
    EXPECT_EQ(readShaderSource("NUL", text), SourceRead::notAFile);
    EXPECT_EQ(text, "");
    EXPECT_STREQ(describeSourceRead(SourceRead::notAFile), "is not a file");
}

// Editors write while the program reads: a file open for writing with sharing is read as it
// stands; one held without sharing is waited for about a second, then counts as unreadable,
// never as empty.
TEST_F(ShaderSourceFile, SharesWithWritersAndWaitsOutALock)
{
    write("void main() {}");
    const HANDLE shared = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(shared, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read(), SourceRead::ok);
    EXPECT_EQ(text, "void main() {}");
    CloseHandle(shared);

    const HANDLE locked = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    const DWORD start = GetTickCount();
    EXPECT_EQ(read(), SourceRead::unreadable);
    EXPECT_GE(GetTickCount() - start, 900u);
    EXPECT_EQ(text, "");

    // Let go within the wait: read as usual.
    std::thread writer([locked] {
        Sleep(200);
        CloseHandle(locked);
    });
    EXPECT_EQ(read(), SourceRead::ok);
    EXPECT_EQ(text, "void main() {}");
    writer.join();
}

} // namespace
