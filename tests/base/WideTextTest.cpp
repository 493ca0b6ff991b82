// Names in several scripts: the framework's UTF-8 text against the system's UTF-16, and files of
// such names found, read and stamped through the framework's UTF-8 paths.

#include "base/FileRead.h"
#include "base/FileStamp.h"
#include "base/WideText.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using namespace tovrel;

struct Name {
    const char* script;
    const char* utf8;
    const wchar_t* utf16;
};

// Written out in escapes, so that the source reads the same in every compiler's character set.
const Name names[] = {
    {"German", "bild-\xC3\xA4.png", L"bild-\u00E4.png"},                                        // bild-ä.png
    {"Greek", "\xCF\x83\xCE\xBA\xCE\xB9\xCE\xAC.glsl", L"\u03C3\u03BA\u03B9\u03AC.glsl"},        // σκιά.glsl
    {"Cyrillic", "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.png", L"\u0444\u0430\u0439\u043B.png"},       // файл.png
    {"Chinese", "\xE7\x94\xBB\xE5\x83\x8F.png", L"\u753B\u50CF.png"},                            // 画像.png
    {"Persian", "\xD8\xAA\xD8\xB5\xD9\x88\xDB\x8C\xD8\xB1.png", L"\u062A\u0635\u0648\u06CC\u0631.png"}, // تصویر.png
    {"BeyondTheBasicPlane", "\xF0\x9F\xA6\x8B.json", L"\U0001F98B.json"},                         // 🦋.json
};

class Names : public ::testing::TestWithParam<Name> {};

INSTANTIATE_TEST_SUITE_P(Scripts, Names, ::testing::ValuesIn(names),
                         [](const ::testing::TestParamInfo<Name>& info) { return std::string(info.param.script); });

TEST_P(Names, AreTheSameTextInBothForms)
{
    EXPECT_EQ(wideText(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(utf8Text(GetParam().utf16), GetParam().utf8);
}

// A file made by its wide name is the file that its UTF-8 name reads and stamps.
TEST_P(Names, NameTheFileThatIsThere)
{
    TestFolder folder;
    const std::string path = folder.path(GetParam().utf8);
    const HANDLE file = CreateFileW(wideText(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "contents", 8, &written, nullptr));
    CloseHandle(file);
    EXPECT_EQ(folder.names(), std::vector<std::string>{GetParam().utf8});

    std::string text;
    EXPECT_EQ(readWholeFile(path, 100, text), FileRead::ok);
    EXPECT_EQ(text, "contents");
    const FileStamp stamp = fileStampOf(path);
    EXPECT_TRUE(stamp.present);
    EXPECT_EQ(stamp.size, 8u);
}

TEST(WideText, BytesThatAreNotUtf8NameNoFile)
{
    EXPECT_EQ(wideText("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(wideText(std::string()), L"");
    EXPECT_EQ(utf8Text(std::wstring()), "");
}

// A title cut to its length keeps whole characters: "bild-ä" cut after "bild-" and half of "ä".
TEST(WideText, PrefixCutsNoCharacterInTwo)
{
    const std::string text = "bild-\xC3\xA4\xE7\x94\xBB";
    EXPECT_EQ(utf8PrefixLength(text, 100), text.size());
    EXPECT_EQ(utf8PrefixLength(text, 6), 5u);
    EXPECT_EQ(utf8PrefixLength(text, 7), 7u);
    EXPECT_EQ(utf8PrefixLength(text, 9), 7u);
    EXPECT_EQ(utf8PrefixLength(text, 0), 0u);
}

} // namespace
