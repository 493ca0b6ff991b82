// Textures, cube maps and volumes loaded from files the tests write and drawn on the real driver:
// which texel lands where under vflip, the filters and wraps on exact pixels, one-channel
// textures, the faces of a cube map, a volume's slices, the noise stand-ins, and each failure's
// message.

#include "TestContext.h"
#include "TestFolder.h"
#include "TextureFixtures.h"

#include "base/PathNames.h"
#include "channels/ChannelTextureLoader.h"
#include "channels/NoiseTextures.h"
#include "gl/Framebuffer.h"
#include "project/ProjectTextures.h"
#include "shaders/GLSLProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

using namespace tovrel;

namespace {

// File names the loader knows. A picture under the first is loaded with its red channel alone; the
// second gets a made-up texture when no such file is found.
const char* const grayNoiseMedium = "0c7bf5fe9462d5bffbd11126e82908e39be3ce56220d900f633d58fb432e56f5.png";
const char* const rgbaNoiseMedium = "f735bee5b64ef98879dc618b016ecf7939a5756040c2cde21ccb15e69a6e1cfb.png";

// One triangle that covers the whole target, made from the vertex number alone: vertices 0, 1 and
// 2 land at (-1, -1), (3, -1) and (-1, 3). No vertex buffer is needed.
const char* const vertexSource = "#version 330\n"
                                 "void main() {\n"
                                 "    vec2 corner = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);\n"
                                 "    gl_Position = vec4(corner, 0.0, 1.0);\n"
                                 "}\n";

// A picture as 0xRRGGBBAA values, bottom row first.
typedef std::vector<std::uint32_t> Pixels;

// Red sits in the highest byte, so rgba(200, 0, 0) is 0xC80000FF and `pixel >> 24` gives red back.
std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255)
{
    return r << 24 | g << 16 | b << 8 | a;
}

// The top row first, as files hold them.
std::vector<std::uint8_t> bytesOf(const Pixels& topRowFirst)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t pixel : topRowFirst) {
        // Shifting from 24 down to 0 yields red, green, blue, alpha whatever the machine's byte
        // order.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(pixel >> shift));
    }
    return bytes;
}

// The defaults suit exact texel checks: nearest neither blends nor uses mipmaps, and the rows are
// left unflipped. The channel number is left alone; a test that needs one sets it.
ChannelInput inputOf(ChannelKind kind, const std::string& source, TextureFilter filter = TextureFilter::nearest,
                     TextureWrap wrap = TextureWrap::clamp, bool vflip = false)
{
    ChannelInput input;
    input.kind = kind;
    input.source = source;
    input.sampler.filter = filter;
    input.sampler.wrap = wrap;
    input.sampler.vflip = vflip;
    return input;
}

// Each test writes its files into `folder`, loads one input into `loaded` and draws with it
// through a small fragment shader, comparing the pixels read back. One texture is held at a time:
// load() drops the last one, and TearDown drops what remains while the context still exists.
class TextureDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        // It stays empty, but a core profile context draws nothing unless a vertex array is bound.
        glGenVertexArrays(1, &vertexArray);
        // path("") ends in a backslash, so a bare file name can be put straight after it.
        sources.projectFolder = folder.path("");
        limits = queryTextureLimits();
    }

    void TearDown() override
    {
        releaseChannelTexture(loaded.texture);
        glDeleteVertexArrays(1, &vertexArray);
    }

    // Loads `input` into `loaded`, with the files found in the test's folder.
    bool load(const ChannelInput& input, std::string& error)
    {
        // Tests load several times in a row; without this the previous texture's name would be
        // overwritten and lost.
        releaseChannelTexture(loaded.texture);
        return loadChannelTexture(input, "Image", sources, limits, loaded, error);
    }

    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) { writeBytes(folder.path(name), bytes); }

    // Draws `body` (the inside of main, writing `colour`, with the texture as `tex` of `sampler`
    // and the pixel as ivec2 `p`) over a width x height target.
    Pixels draw(const char* sampler, const std::string& body, int width, int height)
    {
        // `sampler` must match the kind of texture loaded, since it types the uniform `tex`. The
        // caller's body is pasted after `p` is declared, so it may use both `p` and `colour`.
        const std::string fragment = std::string("#version 330\nuniform ") + sampler +
                                     " tex;\nout vec4 colour;\nvoid main() {\n"
                                     "    ivec2 p = ivec2(gl_FragCoord.xy);\n" +
                                     body + "\n}\n";
        GLSLProgram program;
        const std::string vertexPath = folder.path("test.vert");
        const std::string fragmentPath = folder.path("test.frag");
        // The stream is a temporary that ends with the statement, so the file is flushed and
        // closed before compileFile opens it.
        std::ofstream(vertexPath) << vertexSource;
        std::ofstream(fragmentPath) << fragment;
        Pixels pixels;
        // The chain stops at the first step that fails, so the error text printed belongs to that
        // step.
        EXPECT_TRUE(program.compileFile(vertexPath.c_str(), GL_VERTEX_SHADER) &&
                    program.compileFile(fragmentPath.c_str(), GL_FRAGMENT_SHADER) && program.link())
            << program.errorText();
        Framebuffer target;
        std::string error;
        // The empty result also fails the caller's comparison with the pixels it expects.
        if (!target.create(width, height, 0, error)) {
            ADD_FAILURE() << error;
            return pixels;
        }
        target.bind();
        glUseProgram(program.handle());
        // The sampler reads texture unit 0, while the bind below goes to whichever unit is active.
        // The two agree as long as unit 0 is the active one.
        glUniform1i(glGetUniformLocation(program.handle(), "tex"), 0);
        glBindTexture(loaded.texture.target, loaded.texture.texture);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(loaded.texture.target, 0);
        glUseProgram(0);
        Image image;
        // This reads the target back bottom row first, so pixel (x, y) of the shader ends up at
        // index y * width + x of the result.
        EXPECT_TRUE(target.read(image, error)) << error;
        target.release();
        program.release();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The image holds blue, green, red, alpha, so the first and third bytes change places
        // here. The bound `i + 3` keeps an empty or cut-off image from being read past its end.
        for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
            pixels.push_back(rgba(image.pixels[i + 2], image.pixels[i + 1], image.pixels[i], image.pixels[i + 3]));
        return pixels;
    }

    // Declared first, so it is made before the other members and destroyed after them; the OpenGL
    // calls in SetUp and TearDown rely on that.
    TestContext context;
    TestFolder folder;
    TextureSources sources;
    TextureLimits limits;
    LoadedTexture loaded;
    GLuint vertexArray = 0;
};

// Each pixel of a 2x2 target reads the texel at its own place.
const char* const texelAtPixel = "colour = texture(tex, (vec2(p) + 0.5) / 2.0);";

// The file's top row is red, green and its bottom row blue, white. Since draw() returns row zero
// first, the order of the four colours shows which of the file's rows was put there.
TEST_F(TextureDrawing, VflipPutsThePicturesBottomRowOrItsTopRowAtRowZero)
{
    // Only white has an alpha other than 255, which shows that alpha survives loading and drawing.
    const std::uint32_t red = rgba(255, 0, 0), green = rgba(0, 255, 0), blue = rgba(0, 0, 255),
                        white = rgba(255, 255, 255, 128);
    write("corners.png", makePng(2, 2, 4, bytesOf({red, green, blue, white})));
    std::string error;

    ASSERT_TRUE(load(inputOf(ChannelKind::texture, "corners.png", TextureFilter::nearest, TextureWrap::clamp, true), error))
        << error;
    EXPECT_EQ(draw("sampler2D", texelAtPixel, 2, 2), (Pixels{blue, white, red, green}));
    // The texture's origin is a corner of the bottom left texel; clamping keeps the lookup inside
    // it, so the answer is exactly blue.
    EXPECT_EQ(draw("sampler2D", "colour = texture(tex, vec2(0.0));", 1, 1), Pixels{blue});
    EXPECT_EQ(loaded.files, std::vector<std::string>{folder.path("corners.png")});
    // Width, height and a depth of 1 for a flat picture. The values are small whole numbers, so
    // comparing their bytes is exact.
    const float size[3] = {2.0f, 2.0f, 1.0f};
    EXPECT_EQ(std::memcmp(loaded.texture.resolution, size, sizeof size), 0);

    // Without vflip the rows stay in file order, so the top row, red and green, is now at row
    // zero.
    ASSERT_TRUE(load(inputOf(ChannelKind::texture, "corners.png"), error)) << error;
    EXPECT_EQ(draw("sampler2D", texelAtPixel, 2, 2), (Pixels{red, green, blue, white}));
}

// Samples one black and one white column at five places, so that each filter and wrap leaves its
// own row of red values. Nearest gives the same row under both wraps, because no sample lies
// outside the picture.
TEST_F(TextureDrawing, FiltersAndWrapsAsTheSamplerSays)
{
    // Black and white side by side; another pair of rows for the mipmap to average.
    write("pair.png", makePng(2, 2, 4, bytesOf({rgba(0, 0, 0), rgba(255, 255, 255), rgba(0, 0, 0), rgba(255, 255, 255)})));
    // Red, at the centre between the texels, just either side of it, at the left edge, and from
    // the second mipmap level.
    const std::string samples = "float u[5] = float[5](0.5, 0.49, 0.51, 0.0, 0.25);\n"
                                "colour = vec4(p.x == 4 ? textureLod(tex, vec2(0.25), 1.0).r\n"
                                "                       : texture(tex, vec2(u[p.x], 0.25)).r, 0.0, 0.0, 1.0);";
    // With two texels, linear blends at u * 2 - 0.5: u = 0.49 gives 0.48 of white, so 122, and
    // 0.51 gives 0.52, so 133. At u = 0 repeat blends the black texel half with the white one
    // across the edge, 128, where clamp stays at 0. The last sample asks for level 1: only the
    // mipmap filter has one, the average 128, and the others read black from level 0.
    const struct {
        TextureFilter filter;
        TextureWrap wrap;
        int red[5];
    } cases[] = {
        {TextureFilter::nearest, TextureWrap::clamp, {255, 0, 255, 0, 0}},
        {TextureFilter::nearest, TextureWrap::repeat, {255, 0, 255, 0, 0}},
        {TextureFilter::linear, TextureWrap::clamp, {128, 122, 133, 0, 0}},
        {TextureFilter::linear, TextureWrap::repeat, {128, 122, 133, 128, 0}},
        {TextureFilter::mipmap, TextureWrap::repeat, {128, 122, 133, 128, 128}},
    };
    for (const auto& test : cases) {
        std::string error;
        ASSERT_TRUE(load(inputOf(ChannelKind::texture, "pair.png", test.filter, test.wrap), error)) << error;
        const Pixels pixels = draw("sampler2D", samples, 5, 1);
        ASSERT_EQ(pixels.size(), 5u);
        // A tolerance of 1 allows for drivers that round a half, such as 127.5, differently. It is
        // still far smaller than the steps between the filters' values.
        for (int x = 0; x < 5; ++x)
            EXPECT_NEAR(static_cast<int>(pixels[x] >> 24), test.red[x], 1)
                << "filter " << static_cast<int>(test.filter) << ", wrap " << static_cast<int>(test.wrap) << ", sample " << x;
    }
}

// Every mipmap level of an 8-bit image is what the driver's glGenerateMipmap makes of it, as on
// the site, whatever the sides: even, odd, one of them 1.
TEST_F(TextureDrawing, MipmapsOfAnImageAreTheDriversOwn)
{
    // Halving rounds down, so odd sides drop a remainder: 13x7 goes to 6x3, 3x1 and 1x1, and 5x1
    // to 2x1 and 1x1. Those are the sizes where a home-made average would most easily differ from
    // the driver's.
    const struct {
        int width;
        int height;
    } sizes[] = {{8, 4}, {13, 7}, {5, 1}};
    for (const auto& size : sizes) {
        const int width = size.width;
        const int height = size.height;
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
        // Uneven bytes, beginning 0, 97, 194, 35, 132, 4, so that neighbouring texels differ and a
        // wrong average shows.
        for (std::size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<std::uint8_t>((i * 97 + i / 5 * 31) % 256);
        write("levels.png", makePng(width, height, 4, texels));
        std::string error;
        ASSERT_TRUE(load(inputOf(ChannelKind::texture, "levels.png", TextureFilter::mipmap), error)) << error;

        GLuint expected = 0;
        glGenTextures(1, &expected);
        // The reference is uploaded from the same bytes in the same row order; the input isn't
        // flipped, so the two textures can be compared level by level.
        glBindTexture(GL_TEXTURE_2D, expected);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The condition looks at the size of the level before, so the final 1x1 level is compared
        // too. Each side stops at 1 while the other goes on halving, as OpenGL defines the chain.
        for (int level = 1, w = width, h = height; w > 1 || h > 1; ++level) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            std::vector<std::uint8_t> made(static_cast<std::size_t>(w) * h * 4);
            std::vector<std::uint8_t> driver(made.size());
            glBindTexture(GL_TEXTURE_2D, loaded.texture.texture);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, made.data());
            glBindTexture(GL_TEXTURE_2D, expected);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
            EXPECT_EQ(made, driver) << width << "x" << height << ", level " << level;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &expected);
    }
}

TEST_F(TextureDrawing, OneChannelTexturesReadZeroInGreenAndBlue)
{
    // Green and blue differ from zero in every pixel, so a texture that kept them couldn't pass
    // for a one-channel one.
    const Pixels picture = {rgba(200, 100, 50), rgba(10, 20, 30), rgba(40, 50, 60), rgba(70, 80, 90)};
    write(grayNoiseMedium, makePng(2, 2, 4, bytesOf(picture)));
    write("by-id.png", makePng(2, 2, 4, bytesOf(picture)));
    std::string error;
    ASSERT_TRUE(load(inputOf(ChannelKind::texture, grayNoiseMedium), error)) << error;
    EXPECT_EQ(draw("sampler2D", texelAtPixel, 2, 2), (Pixels{rgba(200, 0, 0), rgba(10, 0, 0), rgba(40, 0, 0), rgba(70, 0, 0)}));

    ChannelInput byId = inputOf(ChannelKind::texture, "by-id.png");
    // The file's name means nothing to the loader here, so it is the id that makes it a
    // one-channel texture. Red is kept as it was: 200, 10, 40 and 70.
    byId.id = "4sf3Rr";
    ASSERT_TRUE(load(byId, error)) << error;
    EXPECT_EQ(draw("sampler2D", texelAtPixel, 2, 2), (Pixels{rgba(200, 0, 0), rgba(10, 0, 0), rgba(40, 0, 0), rgba(70, 0, 0)}));
}

// A cube map input names its first file only; the others are found by adding _1 to _5 before the
// extension. In order they are +X, -X, +Y, -Y, +Z and -Z, the same order as the directions in the
// shader.
TEST_F(TextureDrawing, CubeMapFacesAreToldApartByDirection)
{
    // A face of 2x2 texels each: the top row in the face's colour, the bottom row a tenth of it.
    const std::uint32_t colours[6] = {rgba(250, 0, 0), rgba(0, 250, 0), rgba(0, 0, 250),
                                      rgba(250, 250, 0), rgba(0, 250, 250), rgba(250, 0, 250)};
    const char* const names[6] = {"sky.png", "sky_1.png", "sky_2.png", "sky_3.png", "sky_4.png", "sky_5.png"};
    // Each file is a single texel, and the lookups go along the axes to the middle of a face, so
    // even the linear filter returns that face's colour unmixed.
    for (int face = 0; face < 6; ++face)
        write(names[face], makePng(1, 1, 4, bytesOf({colours[face]})));
    const std::string directions = "vec3 d[6] = vec3[6](vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 1, 0),\n"
                                   "                    vec3(0, -1, 0), vec3(0, 0, 1), vec3(0, 0, -1));\n"
                                   "colour = texture(tex, d[p.x]);";
    std::string error;
    ASSERT_TRUE(load(inputOf(ChannelKind::cubemap, "sky.png", TextureFilter::linear, TextureWrap::repeat), error)) << error;
    EXPECT_EQ(loaded.texture.target, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
    // All six files are listed, not just the one the input names.
    EXPECT_EQ(loaded.files.size(), 6u);
    // A cube map reports a width of 0, where a flat picture reports its real one.
    EXPECT_EQ(loaded.texture.resolution[0], 0.0f);
    EXPECT_EQ(draw("samplerCube", directions, 6, 1), Pixels(colours, colours + 6));

    // Flipped, the up and down files trade places.
    ASSERT_TRUE(load(inputOf(ChannelKind::cubemap, "sky.png", TextureFilter::mipmap, TextureWrap::clamp, true), error))
        << error;
    // Only entries 2 and 3, the +Y and -Y faces, change places; the four side faces keep theirs.
    EXPECT_EQ(draw("samplerCube", directions, 6, 1),
              (Pixels{colours[0], colours[1], colours[3], colours[2], colours[4], colours[5]}));
}

TEST_F(TextureDrawing, VolumesHoldTheirSlicesAndFloatTexels)
{
    // The value spells out the position: 101 is x = 1, y = 0, z = 1. The largest, 111, still fits
    // a byte, and x runs fastest, then y, then z.
    std::vector<std::uint8_t> texels;
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texels.push_back(static_cast<std::uint8_t>(100 * z + 10 * y + x));
    write("slices.bin", makeVolume(2, 2, 2, 1, 0, texels));
    std::string error;
    ASSERT_TRUE(load(inputOf(ChannelKind::volume, "slices.bin"), error)) << error;
    const float size[3] = {2.0f, 2.0f, 2.0f};
    EXPECT_EQ(std::memcmp(loaded.texture.resolution, size, sizeof size), 0);
    // Pixel (x + 2z, y) reads texel (x, y, z).
    const char* const slices = "colour = texture(tex, (vec3(p.x % 2, p.y, p.x / 2) + 0.5) / 2.0);";
    // Pixel (3, 1) has x = 1, y = 1 and z = 1, so it reads 111. Adding 0.5 before the division
    // hits the middle of a texel, which keeps the lookup off the borders.
    EXPECT_EQ(draw("sampler3D", slices, 4, 2),
              (Pixels{rgba(0, 0, 0), rgba(1, 0, 0), rgba(100, 0, 0), rgba(101, 0, 0), rgba(10, 0, 0), rgba(11, 0, 0),
                      rgba(110, 0, 0), rgba(111, 0, 0)}));

    // 2.0 lies outside what a normalised texture can hold. Divided by 4 in the shader it comes out
    // as 0.5, so 128; had it been clamped to 1 on the way, the result would be 64.
    const float values[2] = {0.25f, 2.0f};
    std::vector<std::uint8_t> floats(sizeof values);
    std::memcpy(floats.data(), values, sizeof values);
    write("floats.bin", makeVolume(1, 1, 2, 1, 10, floats));
    ASSERT_TRUE(load(inputOf(ChannelKind::volume, "floats.bin"), error)) << error;
    // Depths 0.25 and 0.75 are the middles of the two slices. The first value, 0.25, is 63.75 of
    // 255 and rounds to 64.
    EXPECT_EQ(draw("sampler3D", "colour = vec4(texture(tex, vec3(0.5, 0.5, 0.25)).r, texture(tex, vec3(0.5, 0.5, 0.75)).r / 4.0, 0, 1);", 1, 1),
              Pixels{rgba(64, 128, 0)});
}

TEST_F(TextureDrawing, RgbaNoiseMediumsStandInHasItsGreenAndAlphaMovedBy37And17)
{
    std::string error;
    ASSERT_TRUE(load(inputOf(ChannelKind::texture, std::string("/media/a/") + rgbaNoiseMedium), error)) << error;
    EXPECT_EQ(loaded.standIn, "RGBA Noise Medium");
    // Rows counted from the top of the file: unflipped, texel row 0.
    const char* const check = "vec4 t = texelFetch(tex, p, 0);\n"
                              "vec4 moved = texelFetch(tex, ivec2((p.x - 37) & 255, (p.y - 17) & 255), 0);\n"
                              "bool same = t.g == moved.r && t.a == moved.b;\n"
                              "colour = vec4(same ? 1.0 : 0.0, textureSize(tex, 0) == ivec2(256) ? 1.0 : 0.0, 0, 1);";
    const Pixels pixels = draw("sampler2D", check, 256, 256);
    // Red says that the texels match and green that the size is right, so both must hold in all
    // 65536 pixels.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), rgba(255, 255, 0)), 256 * 256);
}

TEST_F(TextureDrawing, StandInsHaveTheirTexturesSizeAndChannelsAndTheSameTexelsEveryTime)
{
    const struct {
        ChannelKind kind;
        const char* name;
        const char* sampler;
        const char* check; // true for every texel
    } cases[] = {
        {ChannelKind::texture, "3083c722c0c738cad0f468383167a0d246f91af2bfa373e9c5c094fb8c8413e0.png", "sampler2D",
         "textureSize(tex, 0) == ivec2(64)"},
        {ChannelKind::texture, "0a40562379b63dfb89227e6d172f39fdce9022cba76623f1054a2c83d6c0ba5d.png", "sampler2D",
         "textureSize(tex, 0) == ivec2(64) && texelFetch(tex, p % 64, 0).gba == vec3(0, 0, 1)"},
        {ChannelKind::texture, grayNoiseMedium, "sampler2D",
         "textureSize(tex, 0) == ivec2(256) && texelFetch(tex, p, 0).gba == vec3(0, 0, 1)"},
        {ChannelKind::volume, "27012b4eadd0c3ce12498b867058e4f717ce79e10a99568cca461682d84a4b04.bin", "sampler3D",
         "textureSize(tex, 0) == ivec3(32) && texelFetch(tex, ivec3(p % 32, p.y / 32), 0).gba == vec3(0, 0, 1)"},
        {ChannelKind::volume, "aea6b99da1d53055107966b59ac5444fc8bc7b3ce2d0bbb6a4a3cbae1d97f3aa.bin", "sampler3D",
         "textureSize(tex, 0) == ivec3(32)"},
    };
    for (const auto& test : cases) {
        std::string error;
        const std::string source = std::string("/media/a/") + test.name;
        ASSERT_TRUE(load(inputOf(test.kind, source), error)) << error;
        EXPECT_FALSE(loaded.standIn.empty()) << test.name;
        // Every texel's first channel, and whether the check holds.
        const std::string body = std::string("colour = vec4(") + test.check + " ? 1.0 : 0.0, 0, 0, 1);";
        // The volume's 32 slices are laid out as tiles of 32x32, eight across and four up, which
        // fills the 256x128 target exactly. Pixel (70, 40) reads x = 6, y = 8 and slice 2 + 8 =
        // 10. A flat texture smaller than the target simply repeats.
        const std::string fetch = test.kind == ChannelKind::volume
                                      ? "colour.g = texelFetch(tex, ivec3(p.x % 32, p.y % 32, p.x / 32 + p.y / 32 * 8), 0).r;"
                                      : "colour.g = texelFetch(tex, p % textureSize(tex, 0), 0).r;";
        const Pixels first = draw(test.sampler, body + "\n" + fetch, 256, 128);
        for (std::uint32_t pixel : first)
            ASSERT_EQ(pixel >> 24, 255u) << test.name;
        // load() releases the first texture before this, so the second picture comes from a new
        // one.
        ASSERT_TRUE(load(inputOf(test.kind, source), error)) << error;
        EXPECT_EQ(draw(test.sampler, body + "\n" + fetch, 256, 128), first) << test.name;
    }
}

// Each case is one way for a load to fail, and the whole message is compared, so any change of
// wording in the loaders has to be made here too.
TEST_F(TextureDrawing, FailuresNameTheFileAndTheReason)
{
    // One more than the driver's own limit, so the case holds whatever that limit is. The volume
    // below is given no texels at all, yet its size is what gets reported: the size is checked
    // first.
    write("wide.png", makePngHeaderOnly(static_cast<std::uint32_t>(limits.maxSide2D) + 1, 1));
    write("text.png", {'h', 'e', 'l', 'l', 'o'});
    write("deep.bin", makeVolume(static_cast<std::uint32_t>(limits.maxSide3D) + 1, 1, 1, 1, 0, {}));
    for (const char* face : {"box.png", "box_1.png", "box_2.png", "box_3.png", "box_4.png"})
        write(face, makePng(1, 1, 4, {1, 2, 3, 4}));
    // The sixth face is the odd one out, so the message must name -Z and compare it with +X.
    write("box_5.png", makePng(2, 2, 4, std::vector<std::uint8_t>(16)));
    // These faces agree with one another, which leaves their not being square as the only thing
    // wrong.
    for (const char* face : {"tall.png", "tall_1.png", "tall_2.png", "tall_3.png", "tall_4.png", "tall_5.png"})
        write(face, makePng(1, 2, 4, std::vector<std::uint8_t>(8)));
    // Serves two cases: as a volume it is a sound PNG without the volume signature, and as a cube
    // map it lacks its second face, half_1.png.
    write("half.png", makePng(1, 1, 4, {1, 2, 3, 4}));
    const std::string at = folder.path("");

    // A media file in none of the folders searched, named in full.
    const auto missingMedia = [&at](const std::string& name) {
        // The folders searched are reported as full paths, while the test's folder is relative to
        // the working directory, so both go through fullPathName. The project's own media folder
        // comes first.
        return "Cannot find texture \"" + name + "\" (Image, iChannel0): it is in none of \"" +
               fullPathName(at + "media\\") + "\" and \"" + fullPathName("Content\\Media\\") +
               "\". Media files come from the site the project was exported from, which serves this one at its "
               "own address as /media/a/" + name + " (https://www.shadertoy.com/media/a/" + name +
               "): save it into one of those folders.";
    };
    const struct {
        ChannelKind kind;
        std::string source;
        std::string message;
    } cases[] = {
        {ChannelKind::texture, "/media/a/wood.jpg", missingMedia("wood.jpg")},
        {ChannelKind::cubemap, std::string("/media/a/") + rgbaNoiseMedium, missingMedia(rgbaNoiseMedium)},
        {ChannelKind::texture, "nothing.png", "Cannot load texture \"" + at + "nothing.png\": it is not there."},
        {ChannelKind::texture, "text.png",
         "Cannot load texture \"" + at + "text.png\": it is not an image (PNG, JPEG, BMP or GIF)."},
        {ChannelKind::texture, "wide.png",
         "Cannot load texture \"" + at + "wide.png\": it is " + std::to_string(limits.maxSide2D + 1) +
             "x1 pixels, larger than the driver's largest texture (" + std::to_string(limits.maxSide2D) + ")."},
        {ChannelKind::volume, "deep.bin",
         "Cannot load volume \"" + at + "deep.bin\": it is " + std::to_string(limits.maxSide3D + 1) +
             "x1x1, larger than the driver's largest volume (" + std::to_string(limits.maxSide3D) + ")."},
        {ChannelKind::volume, "half.png",
         "Cannot load volume \"" + at + "half.png\": it is not a volume: it does not begin with the signature \"BIN\"."},
        {ChannelKind::cubemap, "box.png",
         "Cannot load cube map \"" + at + "box.png\": it has faces of different sizes: -Z (\"" + at +
             "box_5.png\") is 2x2, not 1x1 like +X (\"" + at + "box.png\")."},
        {ChannelKind::cubemap, "tall.png",
         "Cannot load cube map \"" + at + "tall.png\": it has a face that is not square: +X (\"" + at +
             "tall.png\") is 1x2."},
        {ChannelKind::cubemap, "half.png", "Cannot load cube map \"" + at + "half_1.png\": it is not there."},
        {ChannelKind::texture, "//./C:", "Cannot load texture \"//./C:\": it is a device path, not a file's."},
    };
    for (const auto& test : cases) {
        std::string error;
        EXPECT_FALSE(load(inputOf(test.kind, test.source), error)) << test.source;
        EXPECT_EQ(error, test.message);
        // A failed load must leave no texture behind, or the next load() and TearDown would handle
        // a name that means nothing.
        EXPECT_EQ(loaded.texture.texture, 0u) << test.source;
    }
}

// A project's inputs are decoded a few at a time side by side: every one is found by its pass and
// channel with its own size, and of two failures the first in the project's order is reported,
// with nothing kept.
TEST_F(TextureDrawing, ProjectTexturesLoadEveryInputAndReportTheFirstFailure)
{
    // Six inputs fill pass 0's four channels and the first two of pass 1: n / 4 is the pass and n
    // % 4 the channel, so n = 5 is pass 1, channel 1.
    ShaderProject project;
    project.passes.resize(2);
    for (int n = 0; n < 6; ++n) {
        const std::string name = "p" + std::to_string(n) + ".png";
        // Each picture has its own width, 1 to 6, so a texture filed under the wrong pass or
        // channel shows in its resolution.
        write(name, makePng(n + 1, 1, 4, std::vector<std::uint8_t>(static_cast<std::size_t>(4 * (n + 1)), 50)));
        ChannelInput input = inputOf(ChannelKind::texture, name);
        input.channel = n % 4;
        project.passes[n / 4].inputs.push_back(input);
    }
    ProjectTextures textures;
    std::string error;
    ASSERT_TRUE(textures.load(project, sources, true, error)) << error;
    for (int n = 0; n < 6; ++n) {
        const ChannelTexture* texture = textures.find(static_cast<std::size_t>(n / 4), n % 4);
        ASSERT_NE(texture, nullptr) << n;
        EXPECT_EQ(texture->resolution[0], static_cast<float>(n + 1)) << n;
    }
    // Pass 1 has inputs on channels 0 and 1 only; asking for one that isn't there gives null.
    EXPECT_EQ(textures.find(1, 2), nullptr);

    // Two inputs now fail: p4's file is missing and p5's is no image. The missing one comes first
    // in the project and must be reported, whichever of the two is finished first.
    project.passes[1].inputs[0].source = "gone.png";
    write("p5.png", {1, 2, 3});
    EXPECT_FALSE(textures.load(project, sources, true, error));
    EXPECT_EQ(error, "Cannot load texture \"" + folder.path("gone.png") + "\": it is not there.");
    // Pass 0's files are still good, but neither they nor the textures of the earlier load may be
    // found after a failure.
    EXPECT_EQ(textures.find(0, 0), nullptr);
}

} // namespace
