// PNG files written through GDI+: what a viewer reads back from them, and what a failed write
// leaves behind.

#include "TestFolder.h"

#include "base/GdiplusHeaders.h"
#include "base/SystemError.h"
#include "capture/PngFile.h"
#include "capture/WholeFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace tovrel;

namespace {

// A path that cannot be opened, whether missing or a folder, gives an empty vector and no error;
// the failure cases below rely on that.
std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Widens byte by byte, which gives the same text only while the path is ASCII.
std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// PNG stores its numbers with the highest byte first: 0, 0, 1, 64 is 320. The caller makes sure
// that four bytes are there from `at` on.
unsigned bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<unsigned>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// A PNG file written the way the image writer writes one.
bool writePngFile(const std::string& path, const Image& image, std::string& error)
{
    std::vector<std::uint8_t> png;
    // A picture that cannot be encoded returns here, before the path is touched.
    if (!encodePng(image, png, error))
        return false;
    return writeWholeFile(path, png, error);
}

// Members go in reverse order, so the folder is removed while GDI+ is still running.
class PngFile : public testing::Test {
protected:
    GdiplusSession gdiplus;
    TestFolder folder;
};

// An odd width, so that 24-bit rows need padding inside GDI+.
TEST_F(PngFile, ReadsBackAsTheSameOpaquePixelsTopRowFirst)
{
    // 7 pixels of 3 bytes are 21 bytes, padded to 24 for a row.
    const int width = 7;
    const int height = 5;
    const std::string path = folder.path("pattern.png");
    std::string error;

    ASSERT_TRUE(writePngFile(path, patternImage(width, height), error)) << error;

    // The header: width, height, 8 bits a channel, colour type 2 (red, green, blue, no alpha).
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13 and checksum 4.
    // The type is therefore at 12, and the data, starting with the width, at 16.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndian(bytes, 16), static_cast<unsigned>(width));
    EXPECT_EQ(bigEndian(bytes, 20), static_cast<unsigned>(height));
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);

    Gdiplus::Bitmap bitmap(wide(path).c_str());
    ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
    ASSERT_EQ(bitmap.GetWidth(), static_cast<UINT>(width));
    ASSERT_EQ(bitmap.GetHeight(), static_cast<UINT>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Gdiplus::Color colour;
            bitmap.GetPixel(x, y, &colour);
            // GetValue holds alpha in the top byte, and a file without alpha reads back as opaque.
            // Row 0 is the top one here, so a picture stored upside down would not match.
            EXPECT_EQ(colour.GetValue(), 0xFF000000u | patternColour(x, y)) << "at " << x << ", " << y;
        }
    }
}

TEST_F(PngFile, SamePixelsGiveTheSameBytesAndReplaceAnOlderFile)
{
    const std::string path = folder.path("frame.png");
    std::string error;
    // A smaller picture goes first, so that the next write has an older file of another size to
    // replace.
    ASSERT_TRUE(writePngFile(path, patternImage(2, 2), error)) << error;
    ASSERT_TRUE(writePngFile(path, patternImage(64, 48), error)) << error;
    const std::vector<std::uint8_t> first = fileBytes(path);
    ASSERT_TRUE(writePngFile(path, patternImage(64, 48), error)) << error;

    EXPECT_EQ(fileBytes(path), first);
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(encodePng(patternImage(64, 48), encoded, error)) << error;
    EXPECT_EQ(encoded, first);
    // One name in the folder also shows that replacing left no second file beside it.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"frame.png"});
}

// One way for a write to fail, with the Windows error code it should report and the names the
// folder should hold afterwards.
struct FailureCase {
    const char* name;
    // Prepares the folder and gives the path to write.
    std::string (*prepare)(const TestFolder& folder);
    unsigned long reason;
    std::vector<std::string> namesAfter;
};

const FailureCase failureCases[] = {
    {"FolderMissing", [](const TestFolder& folder) { return folder.path("missing\\shot.png"); },
     ERROR_PATH_NOT_FOUND, {}},
    {"PathIsAFolder",
     [](const TestFolder& folder) {
         // A folder already has the name of the file to write; it must survive the failed write,
         // so it is still listed afterwards.
         CreateDirectoryA(folder.path("shot.png").c_str(), nullptr);
         return folder.path("shot.png");
     },
     ERROR_ACCESS_DENIED, {"shot.png"}},
};

// PngFile is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class PngFileFailure : public PngFile, public testing::WithParamInterface<FailureCase> {};

TEST_P(PngFileFailure, NamesThePathAndTheReasonAndLeavesNoFileBehind)
{
    const std::string path = GetParam().prepare(folder);
    // Read after prepare and before the write, so that the comparison at the end covers the write
    // alone.
    const std::vector<std::uint8_t> before = fileBytes(path);
    std::string error;

    EXPECT_FALSE(writePngFile(path, patternImage(4, 4), error));

    EXPECT_EQ(error, "Cannot write \"" + path + "\": " + systemErrorText(GetParam().reason));
    EXPECT_EQ(folder.names(), GetParam().namesAfter);
    EXPECT_EQ(fileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngFileFailure, testing::ValuesIn(failureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(PngFile, PictureWithoutPixelsIsRefused)
{
    Image image = patternImage(3, 3);
    // One element short of what 3 x 3 needs, so size and pixels disagree.
    image.pixels.pop_back();
    std::string error;

    EXPECT_FALSE(writePngFile(folder.path("shot.png"), image, error));
    EXPECT_FALSE(writePngFile(folder.path("shot.png"), Image(), error));

    // Both calls share one string, so this is the message of the second, the empty picture.
    EXPECT_EQ(error, "The picture is empty or its size does not match its pixels.");
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

} // namespace
