// The lazily resolved entry points, against the fake driver, which records what they ask
// wglGetProcAddress for and what reaches the driver's functions.

#include "FakeGL.h"
#include "TestApplication.h"
#include "channels/ChannelTexture.h"
#include "gl/GLFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tovrel;

// Arguments are compared as int, so a pointer wider than that keeps only its low bits. The step
// through UINT_PTR is needed because a pointer cannot be cast directly to a narrower integer.
int address(const void* pointer)
{
    return static_cast<int>(reinterpret_cast<UINT_PTR>(pointer));
}

// What one call gave: the values the driver should have received, and the wrapper's result.
struct CallOutcome {
    // In the order of the GL function's parameters, with pointers reduced by address().
    std::vector<int> values;
    // Stays 0 for wrappers that return nothing, and the recorded call must then have 0 as its
    // result too.
    int result;
};

// The name does three jobs: it labels the test, it is the string expected in the lookup, and it
// selects the recorded calls. It must therefore be the exact spelling of the entry point.
struct EntryPointCase {
    const char* name;
    std::function<CallOutcome()> call;
};

// GL function names consist of letters and digits, so they serve as gtest names unchanged.
std::string nameOf(const testing::TestParamInfo<EntryPointCase>& info)
{
    return info.param.name;
}

// These live at namespace scope so that the captureless lambdas can reach them and their addresses
// stay the same from call to call. The cases compare where they are, not what the driver writes
// into them.
GLuint names[2];
// Handed to the delete functions, which take a pointer to constant names.
const GLuint constNames[2] = {5, 6};
GLint integer;
GLsizei length;
GLchar text[8];
const GLchar* source = "void main() {}";
// The number of characters in source without its terminator: 4 for "void", 1 space, 6 for
// "main()", 1 space and 2 for the braces.
const GLint sourceLength = 14;
const float vertices[8] = {};

// Arguments that differ from one another, so that one passed in the wrong place shows.
const EntryPointCase entryPointCases[] = {
    {"glBindBuffer", [] { glBindBuffer(GL_ARRAY_BUFFER, 7); return CallOutcome{{GL_ARRAY_BUFFER, 7}, 0}; }},
    {"glDeleteBuffers", [] { glDeleteBuffers(2, constNames); return CallOutcome{{2, address(constNames)}, 0}; }},
    {"glGenBuffers", [] { glGenBuffers(2, names); return CallOutcome{{2, address(names)}, 0}; }},
    {"glBufferData",
     [] {
         // The size is that of the whole array, 8 floats of 4 bytes, so 32 is expected as the
         // second value.
         glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
         return CallOutcome{{GL_ARRAY_BUFFER, sizeof vertices, address(vertices), GL_STATIC_DRAW}, 0};
     }},
    {"glAttachShader", [] { glAttachShader(3, 4); return CallOutcome{{3, 4}, 0}; }},
    {"glCompileShader", [] { glCompileShader(9); return CallOutcome{{9}, 0}; }},
    {"glCreateProgram", [] { return CallOutcome{{}, static_cast<int>(glCreateProgram())}; }},
    {"glCreateShader",
     [] { return CallOutcome{{GL_FRAGMENT_SHADER}, static_cast<int>(glCreateShader(GL_FRAGMENT_SHADER))}; }},
    {"glDeleteProgram", [] { glDeleteProgram(11); return CallOutcome{{11}, 0}; }},
    {"glDeleteShader", [] { glDeleteShader(12); return CallOutcome{{12}, 0}; }},
    {"glEnableVertexAttribArray", [] { glEnableVertexAttribArray(13); return CallOutcome{{13}, 0}; }},
    {"glGetAttribLocation",
     [] { return CallOutcome{{14, address("PositionNDC")}, glGetAttribLocation(14, "PositionNDC")}; }},
    {"glGetProgramiv",
     [] {
         glGetProgramiv(15, GL_LINK_STATUS, &integer);
         return CallOutcome{{15, GL_LINK_STATUS, address(&integer)}, 0};
     }},
    {"glGetProgramInfoLog",
     [] {
         // sizeof text passes the buffer's capacity of 8 characters, and the same 8 is expected in
         // second place.
         glGetProgramInfoLog(16, sizeof text, &length, text);
         return CallOutcome{{16, sizeof text, address(&length), address(text)}, 0};
     }},
    {"glGetShaderiv",
     [] {
         glGetShaderiv(17, GL_COMPILE_STATUS, &integer);
         return CallOutcome{{17, GL_COMPILE_STATUS, address(&integer)}, 0};
     }},
    {"glGetShaderInfoLog",
     [] {
         glGetShaderInfoLog(18, sizeof text, &length, text);
         return CallOutcome{{18, sizeof text, address(&length), address(text)}, 0};
     }},
    {"glIsProgram", [] { return CallOutcome{{19}, glIsProgram(19)}; }},
    {"glIsShader", [] { return CallOutcome{{22}, glIsShader(22)}; }},
    {"glLinkProgram", [] { glLinkProgram(20); return CallOutcome{{20}, 0}; }},
    {"glShaderSource",
     [] {
         // The function takes an array of strings, so it gets the address of the pointer source
         // and not the text's own address. The count of 1 makes that single pointer a valid array.
         glShaderSource(21, 1, &source, &sourceLength);
         return CallOutcome{{21, 1, address(&source), address(&sourceLength)}, 0};
     }},
    {"glUseProgram", [] { glUseProgram(0); return CallOutcome{{0}, 0}; }},
    {"glVertexAttribPointer",
     [] {
         glVertexAttribPointer(1, 2, GL_FLOAT, GL_TRUE, 8, vertices);
         return CallOutcome{{1, 2, GL_FLOAT, GL_TRUE, 8, address(vertices)}, 0};
     }},
    {"glBindVertexArray", [] { glBindVertexArray(0); return CallOutcome{{0}, 0}; }},
    {"glDeleteVertexArrays", [] { glDeleteVertexArrays(2, constNames); return CallOutcome{{2, address(constNames)}, 0}; }},
    {"glGenVertexArrays", [] { glGenVertexArrays(2, names); return CallOutcome{{2, address(names)}, 0}; }},
    {"glGetUniformLocation",
     [] { return CallOutcome{{23, address("iTime")}, glGetUniformLocation(23, "iTime")}; }},
    // Whole-numbered floats, since the fake driver records every value as an integer.
    {"glUniform1f", [] { glUniform1f(24, 3.0f); return CallOutcome{{24, 3}, 0}; }},
    {"glUniform1i", [] { glUniform1i(25, 4); return CallOutcome{{25, 4}, 0}; }},
    {"glUniform2f", [] { glUniform2f(26, 5.0f, 6.0f); return CallOutcome{{26, 5, 6}, 0}; }},
    {"glUniform3f", [] { glUniform3f(27, 7.0f, 8.0f, 9.0f); return CallOutcome{{27, 7, 8, 9}, 0}; }},
    {"glUniform4f", [] { glUniform4f(28, 1.0f, 2.0f, 3.0f, 4.0f); return CallOutcome{{28, 1, 2, 3, 4}, 0}; }},
    {"glGenFramebuffers", [] { glGenFramebuffers(2, names); return CallOutcome{{2, address(names)}, 0}; }},
    {"glDeleteFramebuffers", [] { glDeleteFramebuffers(2, constNames); return CallOutcome{{2, address(constNames)}, 0}; }},
    {"glBindFramebuffer",
     [] { glBindFramebuffer(GL_READ_FRAMEBUFFER, 23); return CallOutcome{{GL_READ_FRAMEBUFFER, 23}, 0}; }},
    {"glCheckFramebufferStatus",
     [] {
         // The wrapper is called while the outcome is being built, so its return value is what
         // later gets compared with the driver's recorded result.
         return CallOutcome{{GL_DRAW_FRAMEBUFFER}, static_cast<int>(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER))};
     }},
    {"glFramebufferRenderbuffer",
     [] {
         glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 24);
         return CallOutcome{{GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 24}, 0};
     }},
    {"glGenRenderbuffers", [] { glGenRenderbuffers(2, names); return CallOutcome{{2, address(names)}, 0}; }},
    {"glDeleteRenderbuffers",
     [] { glDeleteRenderbuffers(2, constNames); return CallOutcome{{2, address(constNames)}, 0}; }},
    {"glBindRenderbuffer", [] { glBindRenderbuffer(GL_RENDERBUFFER, 25); return CallOutcome{{GL_RENDERBUFFER, 25}, 0}; }},
    {"glRenderbufferStorage",
     [] {
         glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 26, 27);
         return CallOutcome{{GL_RENDERBUFFER, GL_RGBA8, 26, 27}, 0};
     }},
    {"glRenderbufferStorageMultisample",
     [] {
         // The sample count 4 comes between target and format, the one difference from the
         // parameters of glRenderbufferStorage.
         glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 28, 29);
         return CallOutcome{{GL_RENDERBUFFER, 4, GL_RGBA8, 28, 29}, 0};
     }},
    {"glBlitFramebuffer",
     [] {
         // The corners run from 1 to 8, source rectangle first, so exchanged rectangles or swapped
         // x and y would change the recorded order.
         glBlitFramebuffer(1, 2, 3, 4, 5, 6, 7, 8, GL_COLOR_BUFFER_BIT, GL_NEAREST);
         return CallOutcome{{1, 2, 3, 4, 5, 6, 7, 8, GL_COLOR_BUFFER_BIT, GL_NEAREST}, 0};
     }},
    {"glTexImage3D",
     [] {
         // The vertices array serves as pixel pointer here, and only its address enters the
         // comparison.
         glTexImage3D(GL_TEXTURE_3D, 1, GL_RGBA8, 30, 31, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, vertices);
         return CallOutcome{{GL_TEXTURE_3D, 1, GL_RGBA8, 30, 31, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, address(vertices)}, 0};
     }},
    {"glGenerateMipmap", [] { glGenerateMipmap(GL_TEXTURE_CUBE_MAP); return CallOutcome{{GL_TEXTURE_CUBE_MAP}, 0}; }},
    {"glGetActiveUniform",
     [] {
         // The only output that needs a GLenum, so it is kept here; being static it has one fixed
         // address like the shared ones.
         static GLenum type;
         glGetActiveUniform(30, 1, sizeof text, &length, &integer, &type, text);
         return CallOutcome{
             {30, 1, sizeof text, address(&length), address(&integer), address(&type), address(text)}, 0};
     }},
    {"glUniform1ui", [] { glUniform1ui(31, 5u); return CallOutcome{{31, 5}, 0}; }},
};

// The application's context on the fake driver, current.
class EntryPoints : public testing::Test {
protected:
    // An ASSERT in SetUp that fails also keeps the test body from running, so the tests can rely
    // on a current context.
    void SetUp() override
    {
        ASSERT_TRUE(application.createWindow());
        application.createGLContext();
        // Creating the context can leave lookups and calls in the record. Clearing it last means
        // that the tests see only their own.
        fakegl().clearCalls();
    }

    TestApplication application;
};

// Uses WithParamInterface because EntryPoints already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class EachEntryPoint : public EntryPoints, public testing::WithParamInterface<EntryPointCase> {};

TEST_P(EachEntryPoint, AsksForItsOwnNameOnceAndPassesArgumentsAndResultThrough)
{
    // Two calls are needed: the first has to resolve the entry point, the second has to manage
    // with what the first one found.
    const CallOutcome first = GetParam().call();
    const CallOutcome second = GetParam().call();

    // The whole list is compared, so for glUniform1f it must be exactly {"glUniform1f"}. A second
    // lookup, or one for another name, would make it longer or different.
    EXPECT_EQ(fakeglProcAddressNames(), std::vector<std::string>{GetParam().name});
    const std::vector<FakeGLCall> calls = fakeglCalls(GetParam().name);
    // An ASSERT, since the lines below index both calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(fakeglValues(calls[0]), first.values);
    // Each call is held against its own outcome, because a function such as glCreateProgram may
    // return something new the second time.
    EXPECT_EQ(calls[0].result, first.result);
    EXPECT_EQ(fakeglValues(calls[1]), second.values);
    EXPECT_EQ(calls[1].result, second.result);
}

INSTANTIATE_TEST_SUITE_P(Wrappers, EachEntryPoint, testing::ValuesIn(entryPointCases), nameOf);

// If both functions shared one slot, glBindVertexArray would find it already filled by
// glGenVertexArrays and its name would be absent from the list. The second round adds no names, as
// both slots are filled by then.
TEST_F(EntryPoints, EachHasASlotOfItsOwn)
{
    glGenVertexArrays(2, names);
    glBindVertexArray(names[0]);
    glGenVertexArrays(2, names);
    glBindVertexArray(names[1]);

    EXPECT_EQ(fakeglProcAddressNames(), (std::vector<std::string>{"glGenVertexArrays", "glBindVertexArray"}));
}

// Covers a negative result, a false one and a true one, so a wrapper that lost the sign or
// returned a constant would fail. The last line also passes a name from one wrapper on to another.
TEST_F(EntryPoints, ResultsOfTheDriverComeBackUnchanged)
{
    EXPECT_EQ(glGetAttribLocation(1, "PositionNDC"), -1);
    EXPECT_EQ(glIsShader(12345), GL_FALSE);
    EXPECT_EQ(glIsProgram(glCreateProgram()), GL_TRUE);
}

TEST(EntryPointWithoutContext, IsReportedAndLookedUpAgainOnceAContextIsCurrent)
{
    // Written out instead of using EXPECT_THROW because the message has to be checked as well,
    // including the function's name in it.
    try {
        glCreateProgram();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "The OpenGL function glCreateProgram is not available.");
    }

    TestApplication application;
    ASSERT_TRUE(application.createWindow());
    application.createGLContext();
    // Drops the failed lookup from above together with those of the context creation, so the list
    // checked below can only hold a new request.
    fakegl().clearCalls();
    EXPECT_NE(glCreateProgram(), 0u);
    // One entry shows that the earlier failure was not remembered as the answer for this function.
    EXPECT_EQ(fakeglProcAddressNames(), std::vector<std::string>{"glCreateProgram"});
}

} // namespace
