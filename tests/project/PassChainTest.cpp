// A project's frame on the real driver: projects made in code, built, drawn frame by frame into an
// offscreen target and read back.

#include "TestContext.h"
#include "base/Image.h"
#include "gl/Framebuffer.h"
#include "project/PassChain.h"
#include "project/ShaderBuild.h"
#include "shaders/ShaderInputs.h"

#include <gtest/gtest.h>

#include <string>

using namespace tovrel;

namespace {

ProjectPass pass(PassType type, const char* name, int output, const std::string& code)
{
    ProjectPass made;
    made.type = type;
    made.name = name;
    made.output = output;
    made.code = code;
    return made;
}

ProjectPass buffer(int output, const std::string& code)
{
    const char name[] = {'B', 'u', 'f', 'f', 'e', 'r', ' ', static_cast<char>('A' + output), '\0'};
    return pass(PassType::buffer, name, output, code);
}

ProjectPass image(const std::string& code)
{
    return pass(PassType::image, "Image", -1, code);
}

// `pass` reads buffer `b` on `channel` with these sampler settings.
ProjectPass& reads(ProjectPass& reader, int channel, int b, TextureFilter filter = TextureFilter::nearest,
                   TextureWrap wrap = TextureWrap::clamp)
{
    ChannelInput input;
    input.channel = channel;
    input.kind = ChannelKind::buffer;
    input.kindName = "buffer";
    input.buffer = b;
    input.sampler.filter = filter;
    input.sampler.wrap = wrap;
    reader.inputs.push_back(input);
    return reader;
}

// A project built and drawn offscreen at a size, frame by frame as --render draws them.
class Drawn {
public:
    Drawn(const ShaderProject& project, int width, int height)
        : texts{std::string(), project}
    {
        files.project = "test.json";
        use(project);
        resize(width, height);
    }

    // Builds `project` and draws it from now on, as a reload does.
    void use(const ShaderProject& project)
    {
        texts.project = project;
        texts.project.path = "test.json";
        PassPrograms built;
        ShaderBuildFailure failure;
        if (!buildShaderPrograms(files, texts, built, failure))
            throw std::runtime_error(failure.message);
        programs.swap(built);
        chain.use(texts.project, programs, textures);
    }
    ~Drawn()
    {
        chain.release();
        target.release();
    }

    // The picture and the chain take the new size, as the window's client area does.
    void resize(int width, int height)
    {
        std::string error;
        if (!target.create(width, height, 0, error) || !chain.resize(width, height, error))
            throw std::runtime_error(error);
        size[0] = width;
        size[1] = height;
    }

    // Draws frame `n` and gives the picture's pixel (x, y) from the bottom as red, green, blue.
    void draw(int n)
    {
        target.bind();
        chain.draw(inputs.nextOffscreenFrame(n, size[0], size[1]));
        std::string error;
        if (!target.read(picture, error))
            throw std::runtime_error(error);
    }
    std::string pixel(int x, int y) const
    {
        const std::uint8_t* at = &picture.pixels[static_cast<std::size_t>((y * picture.width + x) * 4)];
        return std::to_string(at[2]) + " " + std::to_string(at[1]) + " " + std::to_string(at[0]);
    }
    // Whether pixel (x, y) is within 2 of each of red, green and blue.
    bool close(int x, int y, const int (&expected)[3]) const
    {
        const std::uint8_t* at = &picture.pixels[static_cast<std::size_t>((y * picture.width + x) * 4)];
        const int read[3] = {at[2], at[1], at[0]};
        for (int i = 0; i < 3; ++i)
            if (read[i] < expected[i] - 2 || read[i] > expected[i] + 2)
                return false;
        return true;
    }

private:
    ShaderFiles files;
    ShaderTexts texts;
    PassPrograms programs;
    ProjectTextures textures;
    PassChain chain;
    ShaderInputs inputs;
    Framebuffer target;
    Image picture;
    int size[2] = {};
};

// Image shows channel 0's red as a number up to 65535: red its low byte, green its high byte.
const char* const showCount = "void mainImage(out vec4 O, vec2 U)\n"
                              "{\n"
                              "    float v = texelFetch(iChannel0, ivec2(U), 0).r;\n"
                              "    O = vec4(mod(v, 256.0), floor(v / 256.0), 0.0, 0.0) / 255.0;\n"
                              "}\n";

// Buffer A adds 1 to itself every frame; Image shows it.
ShaderProject counter()
{
    ShaderProject project;
    project.passes.push_back(buffer(0, "void mainImage(out vec4 O, vec2 U) { O = texelFetch(iChannel0, ivec2(U), 0) + "
                                       "vec4(1.0); }\n"));
    reads(project.passes.back(), 0, 0);
    project.passes.push_back(image(showCount));
    reads(project.passes.back(), 0, 0);
    return project;
}

TEST(PassChain, BufferCountsFramesInFloatsAndStartsAgainAtFrameZero)
{
    const TestContext context;
    ShaderProject project = counter();
    Drawn drawn(project, 4, 4);
    for (int n = 0; n < 300; ++n)
        drawn.draw(n);
    // 300 frames: 300 = 256 + 44.
    EXPECT_EQ(drawn.pixel(3, 3), "44 1 0");
    drawn.draw(0);
    EXPECT_EQ(drawn.pixel(0, 0), "1 0 0");
}

// A buffer and Cube A that no pass draws read as cleared targets, (0, 0, 0, 0), of their sizes;
// what is not played reads (0, 0, 0, 1). Image shows the alphas, with the sizes added to red and
// green.
TEST(PassChain, TargetsThatNoPassDrawsReadCleared)
{
    const TestContext context;
    ShaderProject project;
    project.passes.push_back(image("void mainImage(out vec4 O, vec2 U) {\n"
                                   "    O = vec4(texture(iChannel0, vec2(0.5)).a + iChannelResolution[0].x / 255.0,\n"
                                   "             texture(iChannel1, vec3(1.0, 0.0, 0.0)).a +\n"
                                   "                 iChannelResolution[1].x / 1024.0 * 10.0 / 255.0,\n"
                                   "             texture(iChannel2, vec2(0.5)).a, 1.0);\n}\n"));
    reads(project.passes.back(), 0, 1);
    ChannelInput cube;
    cube.channel = 1;
    cube.kind = ChannelKind::cubeA;
    ChannelInput mic;
    mic.channel = 2;
    mic.kind = ChannelKind::mic; // no sound inputs given to the chain: it reads as empty
    project.passes.back().inputs.push_back(cube);
    project.passes.back().inputs.push_back(mic);
    Drawn drawn(project, 8, 4);
    drawn.draw(0);
    EXPECT_EQ(drawn.pixel(1, 1), "8 10 255");
}

// A project built again keeps the frames of the buffers it still draws.
TEST(PassChain, NewProgramsKeepTheBuffersThatStay)
{
    const TestContext context;
    ShaderProject project = counter();
    Drawn drawn(project, 2, 2);
    for (int n = 0; n < 3; ++n)
        drawn.draw(n);
    project.passes.back().code += "// saved again\n";
    drawn.use(project);
    drawn.draw(3);
    EXPECT_EQ(drawn.pixel(0, 0), "4 0 0");
}

// Buffer A reads itself and B; B reads A. Each pass writes the frame it draws in red and what it
// sees in green and blue, so Image shows who saw which frame.
TEST(PassChain, EachReaderSeesTheLatestFinishedFrame)
{
    const TestContext context;
    ShaderProject project;
    project.passes.push_back(buffer(0, "void mainImage(out vec4 O, vec2 U) {\n"
                                       "    O = vec4(float(iFrame), texelFetch(iChannel0, ivec2(U), 0).r,\n"
                                       "             texelFetch(iChannel1, ivec2(U), 0).r, 1.0);\n}\n"));
    reads(reads(project.passes.back(), 0, 0), 1, 1);
    project.passes.push_back(
        buffer(1, "void mainImage(out vec4 O, vec2 U) {\n"
                  "    O = vec4(float(iFrame), texelFetch(iChannel0, ivec2(U), 0).r, 0.0, 1.0);\n}\n"));
    reads(project.passes.back(), 0, 0);
    // Red: what A saw of itself; green: of B; blue: what B saw of A; 100 added for a visible 0.
    project.passes.push_back(image("void mainImage(out vec4 O, vec2 U) {\n"
                                   "    vec4 a = texelFetch(iChannel0, ivec2(U), 0);\n"
                                   "    vec4 b = texelFetch(iChannel1, ivec2(U), 0);\n"
                                   "    O = vec4(a.g + 100.0, a.b + 100.0, b.g + 100.0, 0.0) / 255.0;\n}\n"));
    reads(reads(project.passes.back(), 0, 0), 1, 1);
    Drawn drawn(project, 2, 2);
    for (int n = 0; n < 6; ++n)
        drawn.draw(n);
    // At frame 5, A saw its own frame 4 and B's frame 4; B, drawn after A, saw A's frame 5.
    EXPECT_EQ(drawn.pixel(1, 1), "104 104 105");
}

TEST(PassChain, CommonCodeServesEveryPass)
{
    const TestContext context;
    ShaderProject project;
    project.passes.push_back(pass(PassType::common, "Common", -1, "float shade() { return 50.0; }\n"));
    project.passes.push_back(buffer(0, "void mainImage(out vec4 O, vec2 U) { O = vec4(shade()); }\n"));
    project.passes.push_back(image("void mainImage(out vec4 O, vec2 U) {\n"
                                   "    O = vec4(texelFetch(iChannel0, ivec2(U), 0).r, shade() * 2.0, 0.0, 0.0) / 255.0;\n}\n"));
    reads(project.passes.back(), 0, 0);
    Drawn drawn(project, 2, 2);
    drawn.draw(0);
    EXPECT_EQ(drawn.pixel(0, 0), "50 100 0");
}

// A buffer that paints its pixel's place at frame 0 and keeps itself after: a larger target holds
// the old frame in its lower left corner and 0 elsewhere; iFrame goes on.
TEST(PassChain, NewSizeKeepsTheOldFrameInTheLowerLeftCorner)
{
    const TestContext context;
    ShaderProject project;
    project.passes.push_back(buffer(0, "void mainImage(out vec4 O, vec2 U) {\n"
                                       "    O = iFrame == 0 ? vec4(floor(U) + 1.0, 0.0, 1.0)\n"
                                       "                    : texelFetch(iChannel0, ivec2(U), 0);\n}\n"));
    reads(project.passes.back(), 0, 0);
    project.passes.push_back(image("void mainImage(out vec4 O, vec2 U) {\n"
                                   "    O = vec4(texelFetch(iChannel0, ivec2(U), 0).rg, float(iFrame), 0.0) / 255.0;\n}\n"));
    reads(project.passes.back(), 0, 0);
    Drawn drawn(project, 4, 4);
    drawn.draw(0);
    drawn.draw(1);
    drawn.resize(3, 6);
    drawn.draw(2);
    EXPECT_EQ(drawn.pixel(2, 3), "3 4 2");
    EXPECT_EQ(drawn.pixel(2, 4), "0 0 2");
    EXPECT_EQ(drawn.pixel(0, 5), "0 0 2");
}

// Two readers of one buffer sample outside it with different wraps: the last one's, in the file's
// order, holds for both, as on the site; each keeps its own filter.
TEST(PassChain, LastReaderOfABufferDecidesItsWrap)
{
    const TestContext context;
    ShaderProject project;
    project.passes.push_back(buffer(0, "void mainImage(out vec4 O, vec2 U) { O = vec4(floor(U.x) * 100.0 + 10.0); }\n"));
    // B reads A with clamp at u = 1.25: the right column (110) with clamp, the left (10) with repeat.
    project.passes.push_back(buffer(1, "void mainImage(out vec4 O, vec2 U) {\n"
                                       "    O = texture(iChannel0, vec2(1.25, 0.5));\n}\n"));
    reads(project.passes.back(), 0, 0, TextureFilter::nearest, TextureWrap::clamp);
    project.passes.push_back(image("void mainImage(out vec4 O, vec2 U) {\n"
                                   "    O = vec4(texelFetch(iChannel1, ivec2(0), 0).r,\n"
                                   "             texture(iChannel0, vec2(1.25, 0.5)).r, 0.0, 0.0) / 255.0;\n}\n"));
    reads(reads(project.passes.back(), 0, 0, TextureFilter::nearest, TextureWrap::repeat), 1, 1);
    Drawn drawn(project, 2, 1);
    drawn.draw(0);
    EXPECT_EQ(drawn.pixel(0, 0), "10 10 0");
}

// A buffer read with mipmaps has them made again after each of its frames: its smallest level is
// this frame's.
TEST(PassChain, MipmapsFollowEveryFrame)
{
    const TestContext context;
    ShaderProject project;
    project.passes.push_back(buffer(0, "void mainImage(out vec4 O, vec2 U) { O = vec4(float(iFrame + 1) * 10.0); }\n"));
    project.passes.push_back(image("void mainImage(out vec4 O, vec2 U) {\n"
                                   "    O = vec4(textureLod(iChannel0, vec2(0.5), 20.0).r, 0.0, 0.0, 0.0) / 255.0;\n}\n"));
    reads(project.passes.back(), 0, 0, TextureFilter::mipmap);
    Drawn drawn(project, 8, 4);
    for (int n = 0; n < 3; ++n)
        drawn.draw(n);
    EXPECT_EQ(drawn.pixel(0, 0), "30 0 0");
}

// Cube A's faces hold the direction of each pixel; Image looks them up along the axes and a
// diagonal, each face's centre being its axis.
TEST(PassChain, CubeFacesHoldTheirDirections)
{
    const TestContext context;
    ShaderProject project;
    project.passes.push_back(pass(PassType::cubemap, "Cube A", -1,
                                  "void mainCubemap(out vec4 O, in vec2 U, in vec3 ro, in vec3 rd) {\n"
                                  "    O = vec4(rd * 0.5 + 0.5, iResolution.x == 1024.0 ? 1.0 : 0.0);\n}\n"));
    ProjectPass shown = image("void mainImage(out vec4 O, vec2 U) {\n"
                              "    vec3 d[7] = vec3[](vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 1, 0), vec3(0, -1, 0),\n"
                              "                       vec3(0, 0, 1), vec3(0, 0, -1), vec3(1, 1, 1));\n"
                              "    vec4 c = texture(iChannel0, d[int(U.x)]);\n"
                              "    O = vec4(c.rgb * c.a, 0.0);\n}\n");
    ChannelInput cube;
    cube.kind = ChannelKind::cubeA;
    cube.sampler.filter = TextureFilter::nearest;
    shown.inputs.push_back(cube);
    project.passes.push_back(shown);
    Drawn drawn(project, 7, 1);
    drawn.draw(0);
    const int expected[7][3] = {{255, 128, 128}, {0, 128, 128}, {128, 255, 128}, {128, 0, 128},
                                {128, 128, 255}, {128, 128, 0}, {201, 201, 201}};
    for (int x = 0; x < 7; ++x)
        EXPECT_TRUE(drawn.close(x, 0, expected[x])) << x << ": " << drawn.pixel(x, 0);
}

} // namespace
