// The texture pieces that need no driver: decoding images, mipmap levels, reading volume files and
// texture files, naming cube map faces, finding media, and the noise stand-ins.

#include "TestFolder.h"
#include "TextureFixtures.h"

#include "base/GdiplusHeaders.h"
#include "channels/CubeMapFaces.h"
#include "channels/ImageDecoder.h"
#include "channels/NoiseTextures.h"
#include "channels/TextureData.h"
#include "channels/TextureFile.h"
#include "base/PathNames.h"
#include "channels/TextureSources.h"
#include "channels/VolumeFile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tovrel;

namespace {

// The side limit that the decoder tests pass in. The expected messages below quote 16384 as text,
// so a new value here needs new messages there, and it must stay above 9000 or the 256 MiB case
// would be refused for its side instead.
const int driverSide = 16384;

// Eight pixels whose channels all differ, alpha half way, so that gamma, premultiplication or a
// swapped channel shows.
const std::vector<std::uint8_t> rgbaPixels = {
    10, 5, 245, 128, 50, 25, 205, 128, 100, 50, 155, 128, 128, 64, 127, 128,
    200, 100, 55, 128, 250, 125, 5, 128, 3, 1, 252, 128, 77, 38, 178, 128,
};

TEST(ImageDecoder, KeepsTheExactValuesOfAPngWithColourChunks)
{
    // Both rounds expect the same bytes, so gAMA, cHRM and sRGB chunks must have no effect on the
    // result: shaders get the numbers stored in the file, not corrected colours.
    for (bool colourChunks : {false, true}) {
        TextureData image;
        std::string reason;
        ASSERT_TRUE(decodeImage(makePng(4, 2, 4, rgbaPixels, colourChunks), driverSide, image, reason)) << reason;
        EXPECT_EQ(image.width, 4);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.channels, 4);
        EXPECT_EQ(image.bytes, rgbaPixels) << "colour chunks " << colourChunks;
    }
    // A gray PNG comes as RGBA with the gray in each colour.
    TextureData gray;
    std::string reason;
    // Two gray pixels of one byte each become eight bytes, with 255 as the alpha that the file
    // does not hold. The colour chunks are on because 7 and 201 would both move if a gamma were
    // applied.
    ASSERT_TRUE(decodeImage(makePng(2, 1, 1, {7, 201}, true), driverSide, gray, reason)) << reason;
    EXPECT_EQ(gray.bytes, (std::vector<std::uint8_t>{7, 7, 7, 255, 201, 201, 201, 255}));
}

// A picture saved by GDI+'s own encoders reads back with its colour. (Wine's GDI+ writes GIF files
// that no decoder reads: the end-to-end tests decode one made by imagemagick.)
TEST(ImageDecoder, ReadsBmpAndJpeg)
{
    // GDI+ has to be running for the calls below. Declared first, the session is destroyed last,
    // after the bitmaps and graphics made in the loop.
    GdiplusSession gdiplus;
    TestFolder folder;
    UINT count = 0;
    UINT size = 0;
    // The size is in bytes and is larger than count times the structure: the strings that each
    // ImageCodecInfo points to lie in the same block, after the array. The block must therefore
    // live as long as the codecs are used.
    ASSERT_EQ(Gdiplus::GetImageEncodersSize(&count, &size), Gdiplus::Ok);
    std::vector<std::uint8_t> block(size);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    ASSERT_EQ(Gdiplus::GetImageEncoders(count, size, codecs), Gdiplus::Ok);

    for (const wchar_t* mime : {L"image/bmp", L"image/jpeg"}) {
        const Gdiplus::ImageCodecInfo* codec = nullptr;
        for (UINT i = 0; i < count; ++i) {
            if (std::wcscmp(codecs[i].MimeType, mime) == 0)
                codec = &codecs[i];
        }
        // Without an encoder for the type the pointer is still null, and the Save call below would
        // read its Clsid.
        ASSERT_NE(codec, nullptr);
        Gdiplus::Bitmap bitmap(16, 16, PixelFormat24bppRGB);
        // The arguments are alpha, red, green, blue. Pure red shows a swap of red and blue, since
        // byte 0 would then be near 0 and byte 2 near 255.
        Gdiplus::Graphics(&bitmap).Clear(Gdiplus::Color(255, 255, 0, 0));
        // The name has no extension and serves both rounds, the second picture replacing the
        // first. The encoder's Clsid alone chooses the format written.
        const std::string path = folder.path("picture");
        const std::wstring widePath(path.begin(), path.end());
        ASSERT_EQ(bitmap.Save(widePath.c_str(), &codec->Clsid, nullptr), Gdiplus::Ok);

        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(readTextureFile(path, bytes), TextureFileRead::ok);
        TextureData image;
        std::string reason;
        const std::string format(mime, mime + std::wcslen(mime));
        ASSERT_TRUE(decodeImage(bytes, driverSide, image, reason)) << format << ": " << reason;
        ASSERT_EQ(image.width, 16);
        // JPEG is lossy: red within a few steps.
        EXPECT_NEAR(image.bytes[0], 255, 3);
        EXPECT_NEAR(image.bytes[1], 0, 3);
        EXPECT_NEAR(image.bytes[2], 0, 3);
        // The bitmap has 24 bits a pixel and no alpha, so the decoder has to supply 255 itself.
        EXPECT_EQ(image.bytes[3], 255);
    }
}

TEST(ImageDecoder, RefusesBadFilesWithTheReasonBeforeAllocating)
{
    std::vector<std::uint8_t> png = makePng(4, 2, 4, rgbaPixels);
    // The whole file has 102 bytes: signature 8, IHDR 25, IDAT 57 and IEND 12. Half is 51, and the
    // IDAT data begin at offset 41, so the header is complete and the pixels break off after ten
    // bytes of the stream.
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    // The offsets changed below, 50 to 59, are colour values of the first row. Signature, size,
    // chunk lengths and the row's filter byte stay right, so only the checks on the data can find
    // the damage. Another picture size would move these offsets.
    std::vector<std::uint8_t> corrupt = png;
    // Inside the IDAT chunk's data: its CRC no longer matches.
    for (std::size_t i = 50; i < 60; ++i)
        corrupt[i] ^= 0x5A;
    const std::string text = "void mainImage(out vec4 o, in vec2 u) {}";

    // The reason is compared whole, so a change of wording in the decoder needs the same change in
    // these rows.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        int maxSide;
        const char* reason;
    };
    // The header-only files hold no pixels, so a decoder that unpacked first would call them
    // corrupt; getting the size as the reason shows that the size is checked earlier. The sides of
    // 9000 pass the limit of 16384, but 9000 x 9000 x 4 is 324,000,000 bytes, above the
    // 268,435,456 of 256 MiB.
    const Case cases[] = {
        {"empty", {}, driverSide, "is empty"},
        {"text", std::vector<std::uint8_t>(text.begin(), text.end()), driverSide, "is not an image (PNG, JPEG, BMP or GIF)"},
        {"truncated", truncated, driverSide, "is corrupt or truncated"},
        {"corrupt", corrupt, driverSide, "is corrupt or truncated"},
        {"wider than the driver's", makePng(5, 1, 4, std::vector<std::uint8_t>(20)), 4,
         "is 5x1 pixels, larger than the driver's largest texture (4)"},
        {"a header claiming 65535x65535", makePngHeaderOnly(65535, 65535), driverSide,
         "is 65535x65535 pixels, larger than the driver's largest texture (16384)"},
        {"a GIF header claiming 65535x65535", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0},
         driverSide, "is 65535x65535 pixels, larger than the driver's largest texture (16384)"},
        {"a header claiming more than 256 MiB", makePngHeaderOnly(9000, 9000), driverSide,
         "is 9000x9000 pixels, more than 256 MiB decoded"},
    };
    for (const Case& test : cases) {
        TextureData image;
        std::string reason;
        EXPECT_FALSE(decodeImage(test.file, test.maxSide, image, reason)) << test.what;
        EXPECT_EQ(reason, test.reason) << test.what;
        // A refused file leaves the caller's image without bytes, so a caller cannot take half a
        // picture for a whole one.
        EXPECT_TRUE(image.bytes.empty()) << test.what;
    }
}

TEST(VolumeFile, ReadsTheHeaderAndTexels)
{
    const std::vector<std::uint8_t> texels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TextureData volume;
    std::string reason;
    // Format 0 has one byte a channel: 3 x 2 x 1 texels of 2 channels need exactly the 12 bytes
    // given. The three sides differ, so an exchange of two of them would show.
    ASSERT_TRUE(parseVolume(makeVolume(3, 2, 1, 2, 0, texels), 2048, volume, reason)) << reason;
    EXPECT_EQ(volume.width, 3);
    EXPECT_EQ(volume.height, 2);
    EXPECT_EQ(volume.depth, 1);
    EXPECT_EQ(volume.channels, 2);
    EXPECT_EQ(volume.type, TexelType::unsignedByte);
    EXPECT_EQ(volume.bytes, texels);

    const float values[2] = {0.25f, -3.5f};
    std::vector<std::uint8_t> floats(sizeof values);
    std::memcpy(floats.data(), values, sizeof values);
    // The same volume object is used again, so parsing must replace the earlier size, type and
    // bytes, not add to them. Two texels of one float each make 8 bytes where 12 were before.
    ASSERT_TRUE(parseVolume(makeVolume(1, 1, 2, 1, 10, floats), 2048, volume, reason)) << reason;
    EXPECT_EQ(volume.type, TexelType::float32);
    EXPECT_EQ(volume.bytes, floats);
}

TEST(VolumeFile, RefusesBadFilesWithTheReason)
{
    std::vector<std::uint8_t> wrongSignature = makeVolume(1, 1, 1, 1, 0, {9});
    wrongSignature[2] = 'X';
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* reason;
    };
    // The first file begins with the right signature but is shorter than the 20-byte header, and
    // gets the same reason as a wrong signature. The side limit comes before the count of texels:
    // the 2049 volume has none, yet is refused for its side. In the last row 2048 x 2048 x 2048 x
    // 4 channels x 4 bytes is 2^37, which wraps to 0 in 32 bits and would then match the empty
    // texels, so the size must be worked out in a wider type.
    const Case cases[] = {
        {"short", {'B', 'I', 'N', 0, 1}, "is not a volume: it does not begin with the signature \"BIN\""},
        {"signature", wrongSignature, "is not a volume: it does not begin with the signature \"BIN\""},
        {"format", makeVolume(1, 1, 1, 1, 3, {9}), "has the unknown format 3 (0 is 8-bit, 10 is 32-bit float)"},
        {"channels", makeVolume(1, 1, 1, 5, 0, {1, 2, 3, 4, 5}), "has 5 channels; a volume has 1 to 4"},
        {"empty", makeVolume(0, 1, 1, 1, 0, {}), "is an empty volume (0x1x1)"},
        {"too few texels", makeVolume(2, 2, 2, 1, 0, {1, 2, 3}),
         "holds 3 bytes of texels where its header (2x2x2, 1 channel of 8 bits) gives 8"},
        {"too many texels", makeVolume(1, 1, 1, 1, 10, {1, 2, 3, 4, 5}),
         "holds 5 bytes of texels where its header (1x1x1, 1 channel of 32-bit float) gives 4"},
        {"larger than the driver's", makeVolume(2049, 1, 1, 1, 0, {}),
         "is 2049x1x1, larger than the driver's largest volume (2048)"},
        {"a header claiming 2048 cubed", makeVolume(2048, 2048, 2048, 4, 10, {}), "is 2048x2048x2048, more than 256 MiB"},
    };
    for (const Case& test : cases) {
        TextureData volume;
        std::string reason;
        EXPECT_FALSE(parseVolume(test.file, 2048, volume, reason)) << test.what;
        EXPECT_EQ(reason, test.reason) << test.what;
    }
}

TEST(TextureFile, ReadsOnlyFilesOnDisk)
{
    TestFolder folder;
    writeBytes(folder.path("a.png"), {1, 2, 3});
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(readTextureFile(folder.path("a.png"), bytes), TextureFileRead::ok);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));

    // The vector still holds three bytes from the read above when the first case runs, so a failed
    // read has to empty it. NUL can be opened like a file on Windows, so a successful open does
    // not prove that the path names a file on disk.
    const struct {
        std::string path;
        TextureFileRead result;
    } cases[] = {
        {folder.path("b.png"), TextureFileRead::missing},
        {folder.path("no folder\\b.png"), TextureFileRead::missing},
        {folder.path(""), TextureFileRead::notAFile},
        {"NUL", TextureFileRead::notAFile},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(readTextureFile(test.path, bytes), test.result) << test.path;
        EXPECT_TRUE(bytes.empty()) << test.path;
    }
}

TEST(CubeMapFaces, NamesTheFiveFilesBesideTheFirstAndSwapsUpAndDownWhenFlipped)
{
    // The number goes before the last dot only, so "sky.v2.png" gives "sky.v2_1.png" and not
    // "sky_1.v2.png".
    EXPECT_EQ(cubeMapFaceFiles("media\\sky.v2.png", false),
              (std::array<std::string, 6>{"media\\sky.v2.png", "media\\sky.v2_1.png", "media\\sky.v2_2.png",
                                          "media\\sky.v2_3.png", "media\\sky.v2_4.png", "media\\sky.v2_5.png"}));
    // The only dot is in the folder's name, so it begins no extension and the number goes at the
    // end. Flipping exchanges entries 2 and 3 of the array, the up and down faces, and leaves the
    // other four in place.
    EXPECT_EQ(cubeMapFaceFiles("my.maps\\sky", true),
              (std::array<std::string, 6>{"my.maps\\sky", "my.maps\\sky_1", "my.maps\\sky_3", "my.maps\\sky_2",
                                          "my.maps\\sky_4", "my.maps\\sky_5"}));
}

TEST(TextureSources, LooksForMediaInEachFolderInOrder)
{
    // The first folder lacks its closing backslash and the second has one; both must join to the
    // name with exactly one. The folders given come first, then the project's own media folder,
    // then Content\Media.
    const TextureSources sources = {"projects\\", {"D:\\media", "more\\"}};
    TextureLocation location;
    std::string reason;
    ASSERT_TRUE(locateTextureSource("/media/a/abc.png", sources, location, reason)) << reason;
    EXPECT_TRUE(location.media);
    EXPECT_EQ(location.name, "abc.png");
    EXPECT_EQ(location.candidates, (std::vector<std::string>{"D:\\media\\abc.png", "more\\abc.png",
                                                             "projects\\media\\abc.png", "Content\\Media\\abc.png"}));

    // With no folders given and an empty project folder, the media folder is relative to the
    // working directory. The location is used again, so its four earlier candidates must be
    // replaced by these two.
    ASSERT_TRUE(locateTextureSource("/media/a/abc.png", TextureSources(), location, reason));
    EXPECT_EQ(location.candidates, (std::vector<std::string>{"media\\abc.png", "Content\\Media\\abc.png"}));
}

// A folder given twice, in other words or letters, is searched and named once, in full, as it was
// first given.
TEST(TextureSources, NamesEachMediaFolderOnceInFull)
{
    // The third entry is the first with a closing backslash. The fourth resolves to D:\p\media,
    // which is the second but for the case of its letters, and so is the project's own media
    // folder. Five folders thus come down to two, and Content\Media follows.
    const TextureSources sources = {"D:\\p\\", {"D:\\media", "d:\\P\\Media\\", "D:\\media\\", "D:/p/x/../media"}};
    TextureLocation location;
    std::string reason;
    ASSERT_TRUE(locateTextureSource("/media/a/abc.png", sources, location, reason)) << reason;
    // The full name depends on the working directory of the test run, so it is asked for here and
    // not written out. The check below makes sure that it really starts with a drive.
    const std::string content = fullPathName("Content\\Media\\");
    ASSERT_EQ(content.substr(1, 2), ":\\");
    EXPECT_EQ(location.candidates,
              (std::vector<std::string>{"D:\\media\\abc.png", "d:\\P\\Media\\abc.png", "Content\\Media\\abc.png"}));
    EXPECT_EQ(location.folders, (std::vector<std::string>{"D:\\media\\", "d:\\P\\Media\\", content}));
    // The message lists the full folder names, not the candidates, so a user can find the folder
    // whatever the working directory was. The second argument appears in it as given.
    EXPECT_EQ(missingMediaMessage(location, "Buffer A, iChannel3"),
              "Cannot find texture \"abc.png\" (Buffer A, iChannel3): it is in none of \"D:\\media\\\", "
              "\"d:\\P\\Media\\\" and \"" + content + "\". Media files come from the site the project was "
              "exported from, which serves this one at its own address as /media/a/abc.png "
              "(https://www.shadertoy.com/media/a/abc.png): save it into one of those folders.");
}

TEST(TextureSources, TakesOtherSourcesAsPathsFromTheProjectsFolder)
{
    const TextureSources sources = {"projects\\", {}};
    // Relative names are joined to the project's folder with slashes turned to backslashes and
    // ".." left as it is. Paths with a drive or a leading slash are not joined. Only /media/a/
    // marks a media file: /media/b/ is an ordinary path.
    const struct {
        const char* source;
        const char* path;
    } paths[] = {
        {"wood.png", "projects\\wood.png"},
        {"images/wood.png", "projects\\images\\wood.png"},
        {"../wood.png", "projects\\..\\wood.png"},
        {"C:\\textures\\wood.png", "C:\\textures\\wood.png"},
        {"/media/b/x.png", "\\media\\b\\x.png"},
    };
    for (const auto& test : paths) {
        TextureLocation location;
        std::string reason;
        ASSERT_TRUE(locateTextureSource(test.source, sources, location, reason)) << test.source;
        EXPECT_FALSE(location.media);
        EXPECT_EQ(location.candidates, std::vector<std::string>{test.path});
    }
    // A media name is joined to each folder in turn, so one with a separator in it is refused, as
    // it would lead elsewhere. Device and network paths both begin with two slashes of either
    // kind, so the device forms must be told apart first to get their own reason.
    const struct {
        const char* source;
        const char* reason;
    } refused[] = {
        {"", "is empty: the input names no file"},
        {"/media/a/", "is not the name of a media file"},
        {"/media/a/../secret.png", "is not the name of a media file"},
        {"/media/a/x\\y.png", "is not the name of a media file"},
        {"\\\\.\\PhysicalDrive0", "is a device path, not a file's"},
        {"//?/C:/x.png", "is a device path, not a file's"},
        {"\\\\host\\share\\x.png", "is a network path; textures are read from this computer's disks"},
        {"//host/share/x.png", "is a network path; textures are read from this computer's disks"},
    };
    for (const auto& test : refused) {
        TextureLocation location;
        std::string reason;
        EXPECT_FALSE(locateTextureSource(test.source, sources, location, reason)) << test.source;
        EXPECT_EQ(reason, test.reason) << test.source;
    }
}

TEST(NoiseTextures, StandInsHaveTheSizeAndChannelsOfTheirTexturesAndAreTheSameEveryTime)
{
    const struct {
        const char* fileName;
        const char* title;
        int width, height, depth, channels;
    } cases[] = {
        {"3083c722c0c738cad0f468383167a0d246f91af2bfa373e9c5c094fb8c8413e0.png", "RGBA Noise Small", 64, 64, 1, 4},
        {"f735bee5b64ef98879dc618b016ecf7939a5756040c2cde21ccb15e69a6e1cfb.png", "RGBA Noise Medium", 256, 256, 1, 4},
        {"0a40562379b63dfb89227e6d172f39fdce9022cba76623f1054a2c83d6c0ba5d.png", "Gray Noise Small", 64, 64, 1, 1},
        {"0c7bf5fe9462d5bffbd11126e82908e39be3ce56220d900f633d58fb432e56f5.png", "Gray Noise Medium", 256, 256, 1, 1},
        {"27012b4eadd0c3ce12498b867058e4f717ce79e10a99568cca461682d84a4b04.bin", "Grey Noise3D", 32, 32, 32, 1},
        {"aea6b99da1d53055107966b59ac5444fc8bc7b3ce2d0bbb6a4a3cbae1d97f3aa.bin", "RGBA Noise3D", 32, 32, 32, 4},
    };
    for (const auto& test : cases) {
        const NoiseStandIn* noise = findNoiseStandIn(test.fileName);
        ASSERT_NE(noise, nullptr) << test.fileName;
        EXPECT_STREQ(noise->title, test.title);
        const TextureData data = makeNoiseStandIn(*noise);
        EXPECT_EQ(data.width, test.width) << test.title;
        EXPECT_EQ(data.height, test.height) << test.title;
        EXPECT_EQ(data.depth, test.depth) << test.title;
        EXPECT_EQ(data.channels, test.channels) << test.title;
        // The cast comes first so that the whole product is worked out as size_t.
        EXPECT_EQ(data.bytes.size(), static_cast<std::size_t>(test.width) * test.height * test.depth * test.channels);
        // A second call must give the same bytes, so the generator may not depend on the time or
        // on state left by an earlier call.
        EXPECT_EQ(makeNoiseStandIn(*noise).bytes, data.bytes) << test.title;
        // Noise, not a constant: every byte value turns up in a large enough texture.
        std::vector<bool> seen(256);
        for (std::uint8_t byte : data.bytes)
            seen[byte] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256) << test.title;
    }
    for (const char* other : {"3083c722.jpg", "27012b4e.png", "f735bee.png", "cd4c518bc6ef165c39d4405b347b51ba40f8d7a065ab0e8d2e4f422cbc1e8a43.jpg"})
        EXPECT_EQ(findNoiseStandIn(other), nullptr) << other;
}

// Blue Noise's stand-in is the picture the program ships, of the site's size and format.
TEST(NoiseTextures, BlueNoiseStandsInAsTheProgramsOwnPicture)
{
    const NoiseStandIn* noise = findNoiseStandIn("cb49c003b454385aa9975733aff4571c62182ccdda480aaba9a8d250014f00ec.png");
    ASSERT_NE(noise, nullptr);
    EXPECT_STREQ(noise->title, "Blue Noise");
    // This entry points to a picture file, so the test checks what the entry says and generates no
    // texels.
    ASSERT_NE(noise->picture, nullptr);
    EXPECT_STREQ(noise->picture, "blue-noise.png");
    EXPECT_EQ(noise->width, 1024);
    EXPECT_EQ(noise->height, 1024);
    EXPECT_EQ(noise->channels, 4);
    EXPECT_EQ(findNoiseStandIn("cb49c003.jpg"), nullptr);
}

TEST(NoiseTextures, KnowsTheOneChannelTexturesByFileNameOrPageId)
{
    // Either argument is enough: an empty page id leaves the decision to the file name, and an id
    // such as 4dXGzn decides for a name like "gray.png". The name refused below belongs to a noise
    // texture of four channels.
    EXPECT_TRUE(isOneChannelTexture("85a6d68622b36995ccb98a89bbb119edf167c914660e4450d313de049320005c.png", "17"));
    EXPECT_TRUE(isOneChannelTexture("ad56fba948dfba9ae698198c109e71f118a54d209c0ea50d77ea546abad89c57.png", ""));
    EXPECT_TRUE(isOneChannelTexture("pebbles-copy.png", "4sf3Rr"));
    EXPECT_TRUE(isOneChannelTexture("gray.png", "4dXGzn"));
    EXPECT_FALSE(isOneChannelTexture("f735bee5b64ef98879dc618b016ecf7939a5756040c2cde21ccb15e69a6e1cfb.png", "4sf3Rn5"));
    EXPECT_FALSE(isOneChannelTexture("wood.png", ""));
}

} // namespace
