// GLSLProgram on the real driver, with real sources and Mesa's own logs.

#include "SourceFile.h"
#include "TestContext.h"

#include "shaders/GLSLProgram.h"

#include <gtest/gtest.h>

#include <string>

using namespace tovrel;

namespace {

#ifndef GL_GEOMETRY_SHADER
// Some OpenGL headers stop at an early version and lack these two tokens; the values are those of
// the OpenGL registry.
#define GL_GEOMETRY_SHADER 0x8DD9
#endif
#ifndef GL_ATTACHED_SHADERS
#define GL_ATTACHED_SHADERS 0x8B85
#endif

const std::string vertexSource = "#version 130\n"
                                 "in vec2 PositionNDC;\n"
                                 "void main() { gl_Position = vec4(PositionNDC, 0.0, 1.0); }\n";
const std::string fragmentSource = "#version 130\n"
                                   "out vec4 colour;\n"
                                   "void main() { colour = vec4(1.0); }\n";
// Calls a function that no shader defines: compiles, but does not link.
const std::string unlinkableFragmentSource = "#version 130\n"
                                             "vec4 tint();\n"
                                             "out vec4 colour;\n"
                                             "void main() { colour = tint(); }\n";
// The missing semicolon is a syntax error in a shader of any type, so the same text serves the
// vertex, fragment and geometry cases.
const std::string brokenSource = "#version 130\n"
                                 "void main() { gl_Position = vec4(1.0) }\n";

const std::string linkFailure = "Error linking GLSL shaders into a shader program.\nProgram info log:\n";

// The driver's own log for compiling this source, to compare the collected messages with.
std::string driverCompileLog(const std::string& source, GLenum type)
{
    const GLuint shader = glCreateShader(type);
    // With a null length array, glShaderSource reads the text up to its terminating zero, which
    // c_str() provides.
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // The zeroed buffer reads as an empty string if the driver writes nothing. A log longer than
    // 4095 characters would be cut off here and no longer match errorText.
    GLchar log[4096] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    return log;
}

// The driver's own log for linking these two sources.
std::string driverLinkLog(const std::string& vertex, const std::string& fragment)
{
    const GLuint program = glCreateProgram();
    for (const std::string* source : {&vertex, &fragment}) {
        // The addresses are compared, not the texts, so the first source is the vertex shader even
        // if both strings are equal.
        const GLuint shader = glCreateShader(source == &vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        const GLchar* text = source->c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only flagged by this call. It stays usable for the link and goes
        // when the program is deleted.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLchar log[4096] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    return log;
}

// Builds the full message expected for one failed compile. `kind` carries its own colon and space,
// so "vertex shader: " gives: Error compiling vertex shader: "path". The source is compiled once
// more for its log, which uses up one driver name, so any newestName reading has to allow for
// that.
std::string compileFailure(const char* kind, const SourceFile& file, const std::string& source, GLenum type)
{
    return std::string("Error compiling ") + kind + "\"" + file.path() + "\".\n\nShader info log:\n" +
           driverCompileLog(source, type);
}

// The newest name the driver has given out. Mesa numbers shader and program objects in one
// sequence that only grows, so the next object made is this name plus one.
GLuint newestName()
{
    // The probe is deleted, but its name stays used. Two calls in a row therefore return n and n +
    // 1 when nothing was created between them.
    const GLuint probe = glCreateShader(GL_VERTEX_SHADER);
    glDeleteShader(probe);
    return probe;
}

GLint attachedShaders(GLuint program)
{
    // Starting at -1 keeps a failed query, which leaves the variable untouched, from looking like
    // a program without shaders.
    GLint count = -1;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    return count;
}

class GLSLProgramTest : public testing::Test {
protected:
    // Compiles the good vertex shader and then `fragmentFile`; whether both compiled.
    bool compileWith(GLSLProgram& program, const SourceFile& fragmentFile)
    {
        // The vertex shader goes first and a failure there skips the fragment shader. The release
        // test relies on this order when it works out the shaders' names from the program's.
        return program.compileFile(vertex.path(), GL_VERTEX_SHADER) &&
               program.compileFile(fragmentFile.path(), GL_FRAGMENT_SHADER);
    }

    TestContext context;
    const SourceFile vertex{"good.vert", vertexSource};
    const SourceFile fragment{"good.frag", fragmentSource};
    const SourceFile unlinkable{"unlinkable.frag", unlinkableFragmentSource};
};

struct ShaderKind {
    GLenum type;
    const char* kind;
};

class GLSLProgramCompileFailure : public GLSLProgramTest, public testing::WithParamInterface<ShaderKind> {};

TEST_P(GLSLProgramCompileFailure, NamesTheFileAndGivesTheDriversLog)
{
    const SourceFile file("broken.glsl", brokenSource);
    GLSLProgram program;
    // Taken before the compile, so the shader that compileFile makes gets the name before + 1. The
    // comparison compile below takes a later name and does not disturb the check.
    const GLuint before = newestName();

    EXPECT_FALSE(program.compileFile(file.path(), GetParam().type));

    const std::string log = driverCompileLog(brokenSource, GetParam().type);
    // Without this, two empty logs would compare equal and the test would prove nothing about the
    // log.
    EXPECT_NE(log, "");
    EXPECT_EQ(program.errorText(), compileFailure(GetParam().kind, file, brokenSource, GetParam().type));
    // The failed shader is deleted and no program object is made for it.
    EXPECT_EQ(glIsShader(before + 1), GL_FALSE);
    EXPECT_EQ(program.handle(), 0u);
}

// Only vertex and fragment shaders are named in the message. For another type the kind is just ":
// ", so the text reads: Error compiling : "path".
INSTANTIATE_TEST_SUITE_P(ShaderTypes, GLSLProgramCompileFailure,
                         testing::Values(ShaderKind{GL_VERTEX_SHADER, "vertex shader: "},
                                         ShaderKind{GL_FRAGMENT_SHADER, "fragment shader: "},
                                         ShaderKind{GL_GEOMETRY_SHADER, ": "}),
                         [](const testing::TestParamInfo<ShaderKind>& info) {
                             return info.param.type == GL_VERTEX_SHADER     ? std::string("Vertex")
                                    : info.param.type == GL_FRAGMENT_SHADER ? std::string("Fragment")
                                                                            : std::string("Geometry");
                         });

TEST_F(GLSLProgramTest, TwoFailuresGiveTheNewestFirst)
{
    // These two hide the fixture's good files of the same names for the length of this test.
    const SourceFile vertex("broken.vert", brokenSource);
    const SourceFile fragment("broken.frag", brokenSource);
    GLSLProgram program;

    EXPECT_FALSE(program.compileFile(vertex.path(), GL_VERTEX_SHADER));
    EXPECT_FALSE(program.compileFile(fragment.path(), GL_FRAGMENT_SHADER));

    // The later failure stands in front, with a blank line between the messages; the fragment
    // shader was compiled last, so it leads.
    EXPECT_EQ(program.errorText(),
              compileFailure("fragment shader: ", fragment, brokenSource, GL_FRAGMENT_SHADER) + "\n\n" +
                  compileFailure("vertex shader: ", vertex, brokenSource, GL_VERTEX_SHADER));
}

TEST_F(GLSLProgramTest, MissingFileFailsWithoutMessageOrObject)
{
    GLSLProgram program;
    // A name with the reserved prefix leaves a message even though nothing has been compiled. That
    // gives the test an older text which the failed compile must leave as it was.
    program.attribLocation("gl_Earlier");
    const std::string earlier = program.errorText();
    const GLuint before = newestName();

    EXPECT_FALSE(program.compileFile("GLSLProgramTest.no-such-file.vert", GL_VERTEX_SHADER));

    EXPECT_EQ(program.errorText(), earlier);
    // The probe itself takes before + 1. If compileFile had made a shader or program object, the
    // probe would get before + 2 or more.
    EXPECT_EQ(newestName(), before + 1);
    EXPECT_EQ(program.handle(), 0u);
}

TEST_F(GLSLProgramTest, EmptyFileIsCompiledLikeAnyOtherSource)
{
    // An empty file is not the same as a missing one: it reaches the driver, and the failure
    // carries a message with the driver's log.
    const SourceFile file("empty.vert", "");
    GLSLProgram program;

    EXPECT_FALSE(program.compileFile(file.path(), GL_VERTEX_SHADER));

    EXPECT_EQ(program.errorText(), compileFailure("vertex shader: ", file, "", GL_VERTEX_SHADER));
}

TEST_F(GLSLProgramTest, SuccessfulLinkEmptiesTheErrorText)
{
    const SourceFile broken("broken.vert", brokenSource);
    GLSLProgram program;
    // This leaves a message behind, so the empty text after the link shows that link cleared it.
    // It also shows that a failed compile does not spoil the program for later ones.
    EXPECT_FALSE(program.compileFile(broken.path(), GL_VERTEX_SHADER));

    EXPECT_TRUE(compileWith(program, fragment));
    // Two and not three: the broken shader was never attached.
    EXPECT_EQ(attachedShaders(program.handle()), 2);
    EXPECT_TRUE(program.link());

    EXPECT_EQ(program.errorText(), "");
    EXPECT_EQ(glIsProgram(program.handle()), GL_TRUE);
    // PositionNDC is the vertex shader's only attribute, so it gets location 0. A look-up that
    // succeeds adds no message.
    EXPECT_EQ(program.attribLocation("PositionNDC"), 0);
    EXPECT_EQ(program.errorText(), "");
}

TEST_F(GLSLProgramTest, LinkFailureGivesTheProgramLogAndDeletesTheProgram)
{
    GLSLProgram program;
    EXPECT_TRUE(compileWith(program, unlinkable));
    // Kept before the link because a failed link sets the handle to 0, and glIsProgram would
    // answer false for 0 whatever became of the object.
    const GLuint linking = program.handle();

    EXPECT_FALSE(program.link());

    // The same sources are linked again directly, attached in the same order as compileWith does,
    // so that the two logs can be compared word for word. The next check makes sure the log is
    // about the undefined function and not empty.
    const std::string log = driverLinkLog(vertexSource, unlinkableFragmentSource);
    EXPECT_NE(log.find("tint"), std::string::npos) << log;
    EXPECT_EQ(program.errorText(), linkFailure + log);
    EXPECT_EQ(program.handle(), 0u);
    EXPECT_EQ(glIsProgram(linking), GL_FALSE);
}

TEST_F(GLSLProgramTest, LinkWithoutCompileFailsWithAnEmptyLogInFrontOfOlderMessages)
{
    GLSLProgram program;
    program.attribLocation("gl_Earlier");
    const std::string earlier = program.errorText();

    EXPECT_FALSE(program.link());

    // There is no program object, hence no log: the heading is followed by the blank line and then
    // the older message, which the failed link keeps.
    EXPECT_EQ(program.errorText(), linkFailure + "\n\n" + earlier);
    EXPECT_EQ(program.handle(), 0u);
}

TEST_F(GLSLProgramTest, SameFileCompiledTwiceIsAttachedTwice)
{
    GLSLProgram program;

    EXPECT_TRUE(program.compileFile(vertex.path(), GL_VERTEX_SHADER));
    EXPECT_TRUE(compileWith(program, fragment));

    // One vertex shader from the first call, then a vertex and a fragment shader from compileWith,
    // make three. Compiling a path again adds a new shader and does not replace the earlier one.
    EXPECT_EQ(attachedShaders(program.handle()), 3);
    // Two vertex shaders with a main each.
    EXPECT_FALSE(program.link());
    // rfind with position 0 can only match at the start, so this tests that the text begins with
    // the heading. The rest is the driver's wording, of which only the name main is checked.
    EXPECT_EQ(program.errorText().rfind(linkFailure, 0), 0u) << program.errorText();
    EXPECT_NE(program.errorText().find("main"), std::string::npos) << program.errorText();
}

TEST_F(GLSLProgramTest, OtherShaderTypeIsAttached)
{
    const SourceFile geometry("good.geom", "#version 150\n"
                                           "layout(points) in;\n"
                                           "layout(points, max_vertices = 1) out;\n"
                                           "void main() { EmitVertex(); }\n");
    GLSLProgram program;

    // The program is not linked here; the test stops at the shader having compiled and been
    // attached without a message.
    EXPECT_TRUE(program.compileFile(geometry.path(), GL_GEOMETRY_SHADER));

    EXPECT_EQ(program.errorText(), "");
    EXPECT_EQ(attachedShaders(program.handle()), 1);
}

// One attribute name to ask for, whether the good program is built and linked first, and the exact
// message expected.
struct AttributeCase {
    const char* name;
    bool linked;
    const char* message;
};

class GLSLProgramAttribLocation : public GLSLProgramTest, public testing::WithParamInterface<AttributeCase> {};

TEST_P(GLSLProgramAttribLocation, AnswersMinusOneWithAMessage)
{
    GLSLProgram program;
    if (GetParam().linked) {
        ASSERT_TRUE(compileWith(program, fragment) && program.link());
    }

    EXPECT_EQ(program.attribLocation(GetParam().name), -1);

    EXPECT_EQ(program.errorText(), GetParam().message);
}

// my_gl_Position holds the reserved prefix but not at its start, so it gets the ordinary message.
// PositionNDC exists in the vertex source, yet before any compile it is reported as inactive like
// an unknown name.
INSTANTIATE_TEST_SUITE_P(
    Names, GLSLProgramAttribLocation,
    testing::Values(AttributeCase{"gl_Vertex", true, "gl_Vertex starts with the reserved prefix \"gl_\"."},
                    AttributeCase{"Colour", true, "Colour does not correspond to an active attribute."},
                    AttributeCase{"my_gl_Position", true, "my_gl_Position does not correspond to an active attribute."},
                    AttributeCase{"PositionNDC", false, "PositionNDC does not correspond to an active attribute."}),
    [](const testing::TestParamInfo<AttributeCase>& info) {
        return std::string(info.param.name) + (info.param.linked ? "" : "BeforeLink");
    });

TEST_F(GLSLProgramTest, ReleaseDeletesTheProgramAndItsShaders)
{
    GLuint linked = 0;
    {
        GLSLProgram program;
        ASSERT_TRUE(compileWith(program, fragment));
        // The first compile creates the program object and link keeps its name. With a vertex
        // shader named 5 the program is 6 and the fragment shader 7, which is what the checks on
        // released - 1 and released + 1 rest on.
        const GLuint released = program.handle();
        ASSERT_TRUE(program.link());

        program.release();
        EXPECT_EQ(program.handle(), 0u);
        EXPECT_EQ(glIsProgram(released), GL_FALSE);
        // The shaders went with it: the vertex shader was made just before the program, the
        // fragment shader just after.
        EXPECT_EQ(glIsShader(released - 1), GL_FALSE);
        EXPECT_EQ(glIsShader(released + 1), GL_FALSE);
        // A second release finds nothing left to delete, and the error check after it shows that
        // neither call upset the driver.
        program.release();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // A released object can be used again from the start. The new program gets another name
        // because Mesa's sequence only grows, so the check after the block cannot mistake it for
        // the first one.
        ASSERT_TRUE(compileWith(program, fragment) && program.link());
        linked = program.handle();
        EXPECT_NE(linked, released);
    }
    // The destructor releases what is left.
    EXPECT_EQ(glIsProgram(linked), GL_FALSE);
}

// The shaders went with the program that failed to link: their names, which the driver may give
// out anew, are not deleted again.
TEST_F(GLSLProgramTest, ReleaseAfterFailedLinkLeavesTheDestroyedShadersAlone)
{
    GLSLProgram program;
    ASSERT_TRUE(compileWith(program, unlinkable));
    ASSERT_FALSE(program.link());
    // glGetError also clears the error it returns. Starting from no error means that one seen
    // after release was caused by release.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    program.release();
    // Deleting a shader name that the driver no longer knows raises GL_INVALID_VALUE, so a stale
    // name still held by the program would show here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    program.release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
