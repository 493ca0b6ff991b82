// The offscreen target and the window's read-back on the real driver: exact pixels in the
// right rows and channels, multisampled edges resolved, and the driver's refusals reported.

#include "SourceFile.h"
#include "TestApplication.h"

#include "gl/Framebuffer.h"
#include "gl/PixelPackRing.h"
#include "gl/PixelReadback.h"
#include "shaders/GLSLProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovrel;

namespace {

// One triangle over the whole target.
const char* const coveringVertexSource = "#version 130\n"
                                         "void main() {\n"
                                         "    vec2 corner = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);\n"
                                         "    gl_Position = vec4(corner, 0.0, 1.0);\n"
                                         "}\n";
// The lower left half of the target: its diagonal edge crosses pixels.
const char* const halfVertexSource = "#version 130\n"
                                     "void main() {\n"
                                     "    vec2 corner = vec2((gl_VertexID & 1) * 2 - 1, (gl_VertexID & 2) - 1);\n"
                                     "    gl_Position = vec4(corner, 0.0, 1.0);\n"
                                     "}\n";
// Red is the column, green the row from the bottom; blue and alpha are fixed.
const char* const coordinatesFragmentSource = "#version 130\n"
                                              "out vec4 colour;\n"
                                              "void main() { colour = vec4(floor(gl_FragCoord.xy) / 255.0, 128.0 / 255.0, 1.0); }\n";
// With white on black, any value in between can only come from resolving samples.
const char* const whiteFragmentSource = "#version 130\n"
                                        "out vec4 colour;\n"
                                        "void main() { colour = vec4(1.0); }\n";

// Gives each test a real window with a current context, and a way to draw one triangle into
// whatever framebuffer is bound.
class Drawing : public testing::Test {
protected:
    void SetUp() override
    {
        application.desiredSamples = -1;
        ASSERT_TRUE(application.createWindow());
        application.createGLContext();
        // A core profile context draws nothing without a bound vertex array. This one stays empty,
        // because the shaders compute their corners from gl_VertexID.
        glGenVertexArrays(1, &vertexArray);
    }

    void TearDown() override { glDeleteVertexArrays(1, &vertexArray); }

    // Clears the bound target to black and draws one shader over it.
    void draw(const char* vertexSource, const char* fragmentSource)
    {
        const SourceFile vertex("test.vert", vertexSource);
        const SourceFile fragment("test.frag", fragmentSource);
        GLSLProgram program;
        ASSERT_TRUE(program.compileFile(vertex.path(), GL_VERTEX_SHADER) &&
                    program.compileFile(fragment.path(), GL_FRAGMENT_SHADER) && program.link())
            << program.errorText();
        // Alpha is cleared to 0 as well, so pixels the triangle misses differ from drawn ones in
        // all the channels the white shader writes.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program.handle());
        glBindVertexArray(vertexArray);
        // Vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3) in the covering shader, which
        // encloses the whole target, and (-1, -1), (1, -1) and (-1, 1) in the half shader.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // The program is taken out of use before it is released, as OpenGL puts off deleting a
        // program that is still current.
        glUseProgram(0);
        program.release();
    }

    TestApplication application;
    GLuint vertexArray = 0;
};

// Every pixel as the coordinates shader paints it, bottom row first in blue, green, red, alpha.
void expectCoordinates(const Image& image, int width, int height)
{
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    // Rows must follow each other without padding: 61 by 37 pixels make 9028 bytes.
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(width) * height * 4);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // gl_FragCoord lies at pixel centres, so floor() gives whole columns and rows, and n /
            // 255 is stored in eight bits as exactly n. This holds only up to 255, so callers must
            // keep width and height within 256.
            if (pixel[0] != 128 || pixel[1] != y || pixel[2] != x || pixel[3] != 255) {
                // Only the first five wrong pixels are printed, but all are counted.
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(pixel[2]) << " " << int(pixel[1]) << " "
                                  << int(pixel[0]) << " " << int(pixel[3]);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Pixels that are neither black nor white: those that the edge covers in part, resolved.
int partlyCovered(const Image& image)
{
    int count = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // Red alone is enough, as the white shader gives all colour channels the same value.
        if (image.pixels[i + 2] != 0 && image.pixels[i + 2] != 255)
            ++count;
    }
    return count;
}

// The parameter is a flag and not a count, because the parameters are fixed before any window
// exists whose samples could be asked for.
class OffscreenTarget : public Drawing, public testing::WithParamInterface<bool> {
protected:
    int samples() const { return GetParam() ? windowSamples() : 0; }
};

TEST_P(OffscreenTarget, ReadsBackExactPixelsAndResolvesEdges)
{
    // Odd and unequal sizes, so that swapped or rounded dimensions show up.
    const int width = 61;
    const int height = 37;
    Framebuffer target;
    std::string error;
    ASSERT_TRUE(target.create(width, height, samples(), error)) << error;
    EXPECT_EQ(target.width(), width);
    EXPECT_EQ(target.height(), height);

    Image image;
    // No bind() comes before this: create() has to leave the new target bound.
    draw(coveringVertexSource, coordinatesFragmentSource);
    ASSERT_TRUE(target.read(image, error)) << error;
    expectCoordinates(image, width, height);

    // The target stays bound for the next frame.
    target.bind();
    draw(halfVertexSource, whiteFragmentSource);
    ASSERT_TRUE(target.read(image, error)) << error;
    // The diagonal passes through all 61 columns, so a resolved picture must show at least 30
    // mixed pixels. Asking for half leaves room for pixels whose samples all fall on one side.
    // Without multisampling a pixel is either in or out, so none may be mixed.
    if (samples() > 1)
        EXPECT_GE(partlyCovered(image), width / 2);
    else
        EXPECT_EQ(partlyCovered(image), 0);
    target.release();
}

INSTANTIATE_TEST_SUITE_P(Samples, OffscreenTarget, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OfTheWindow" : "None");
                         });

TEST_F(Drawing, WindowIsMultisampledAndItsBackBufferReadsBackResolved)
{
    // Without a multisampled window the edge check at the end would prove nothing.
    ASSERT_EQ(windowSamples(), 4);
    const int width = application.windowWidth;
    const int height = application.windowHeight;
    PixelReadback readback;
    Image image;
    std::string error;

    // The whole window is drawn even though only a 200 by 100 corner of the first picture is
    // compared.
    glViewport(0, 0, width, height);
    draw(coveringVertexSource, coordinatesFragmentSource);
    // The coordinates wrap past 255: compare a corner of the window that they do not.
    ASSERT_TRUE(readback.read(0, 200, 100, image, error)) << error;
    expectCoordinates(image, 200, 100);

    draw(halfVertexSource, whiteFragmentSource);
    ASSERT_TRUE(readback.read(0, width, height, image, error)) << error;
    EXPECT_GE(partlyCovered(image), height / 2);
    readback.release();
}

// The ring gives every picture drawn into it, in the order drawn, byte for byte as the
// synchronous read-back does, also while it holds several: each frame here is the coordinates
// shifted by its number.
TEST_F(Drawing, RingReadsEachFrameAsTheSynchronousReadBackDoes)
{
    const int width = 61;
    const int height = 37;
    const int depth = 3;
    PixelPackRing ring;
    PixelReadback readback;
    std::string error;
    ASSERT_TRUE(ring.create(width, height, depth, error)) << error;

    std::vector<Image> expected;
    std::vector<std::vector<std::uint8_t>> taken;
    // take() fills a plain buffer, so the vector gets its full size before its address is handed
    // over.
    const auto takeOldest = [&] {
        taken.emplace_back(static_cast<std::size_t>(width) * height * 4);
        ASSERT_TRUE(ring.take(taken.back().data(), error)) << error;
    };
    // Seven frames through a ring of three use its places more than once. Frame 2 is the first to
    // fill it; from then on each start() is followed by one take(), which leaves two pending.
    for (int frame = 0; frame < 7; ++frame) {
        ring.bindNext();
        // In frame 2, column 0 is painted as 2. The pictures therefore all differ, and one taken
        // out of order is noticed. The largest value, 60 + 6, stays far below 255.
        const std::string shifted = "#version 130\n"
                                    "out vec4 colour;\n"
                                    "void main() { colour = vec4(floor(gl_FragCoord.xy + " +
                                    std::to_string(frame) + ".0) / 255.0, 128.0 / 255.0, 1.0); }\n";
        draw(halfVertexSource, shifted.c_str());
        GLint drawn = 0;
        // The framebuffer that bindNext() chose is asked of OpenGL, for the synchronous read to
        // use. A 0 would mean the window, and the comparison would be with the wrong picture.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        ASSERT_NE(drawn, 0);
        expected.emplace_back();
        // The reference is read before start(), while the frame just drawn is still the bound one.
        ASSERT_TRUE(readback.read(static_cast<GLuint>(drawn), width, height, expected.back(), error)) << error;
        ASSERT_TRUE(ring.start(error)) << error;
        if (ring.full())
            takeOldest();
    }
    EXPECT_EQ(ring.pending(), depth - 1);
    // Draining gives the last two frames, so all seven are compared.
    while (ring.pending() > 0)
        takeOldest();

    ASSERT_EQ(taken.size(), expected.size());
    // Compared as a plain bool, so a mismatch reports the frame number and not thousands of bytes.
    for (std::size_t frame = 0; frame < taken.size(); ++frame)
        EXPECT_TRUE(taken[frame] == expected[frame].pixels) << "frame " << frame;
    readback.release();
    ring.release();
}

// A size or sample count that create() must refuse, with the exact message. A width of -1 stands
// for one more than the driver's largest.
struct RefusalCase {
    const char* name;
    int width;
    int height;
    // Beyond the driver's largest sample count when set.
    bool tooManySamples;
    const char* message;
};

// The first two rows are refused with an OpenGL error. The empty size raises none and is caught
// only by the completeness check, so its message names a framebuffer status.
const RefusalCase refusalCases[] = {
    {"WiderThanTheDriversLargest", -1, 16, false,
     "OpenGL error 0x0501 GL_INVALID_VALUE while making the offscreen framebuffer."},
    {"TooManySamples", 16, 16, true, "OpenGL error 0x0502 GL_INVALID_OPERATION while making the offscreen framebuffer."},
    {"Empty", 0, 0, false,
     "The driver refuses the offscreen framebuffer (framebuffer status 0x8CD6 GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT)."},
};

class OffscreenRefusal : public Drawing, public testing::WithParamInterface<RefusalCase> {};

TEST_P(OffscreenRefusal, IsReportedAndLeavesTheWindowsFramebufferBound)
{
    const RefusalCase& refusal = GetParam();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    Framebuffer target;
    std::string error;

    // The limits differ between drivers and are known only with a context, so the table's markers
    // are turned into real values here.
    EXPECT_FALSE(target.create(refusal.width < 0 ? maxRenderbufferSize() + 1 : refusal.width, refusal.height,
                               refusal.tooManySamples ? maxSamples + 1 : 0, error));

    EXPECT_EQ(error, refusal.message);
    // Starts at -1 so that a query that writes nothing is not taken for the window's framebuffer.
    GLint bound = -1;
    glGetIntegerv(0x8CA6 /* GL_FRAMEBUFFER_BINDING */, &bound);
    EXPECT_EQ(bound, 0);
    // create() must have fetched the error it reports; one left behind would be blamed on a later
    // call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A refused target must not go on reporting the size it was asked for.
    EXPECT_EQ(target.width(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, OffscreenRefusal, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
