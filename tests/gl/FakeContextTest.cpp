// Context creation against the fake driver: the version ladder position by position, and every
// failure the real driver cannot be made to produce.

#include "FakeGL.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

typedef std::vector<int> AttributeList;

// Major (0x2091) and minor (0x2092) version, forward-compatible flags (0x2094), core profile
// (0x9126) where there are profiles; a single 0 at the end.
const AttributeList contextVersionLists[] = {
    {0x2091, 4, 0x2092, 1, 0x2094, 2, 0x9126, 1, 0}, {0x2091, 4, 0x2092, 0, 0x2094, 2, 0x9126, 1, 0},
    {0x2091, 3, 0x2092, 3, 0x2094, 2, 0x9126, 1, 0}, {0x2091, 3, 0x2092, 2, 0x2094, 2, 0x9126, 1, 0},
    {0x2091, 3, 0x2092, 1, 0x2094, 2, 0},            {0x2091, 3, 0x2092, 0, 0x2094, 2, 0},
};

struct LadderCase {
    int newestMajor;
    int newestMinor;
    // Attempts made, each with a temporary context of its own.
    int attempts;
    bool granted;
};

std::string nameOf(const testing::TestParamInfo<LadderCase>& info)
{
    return "Newest" + std::to_string(info.param.newestMajor) + "_" + std::to_string(info.param.newestMinor);
}

// The calls on the main window from its first temporary context on.
std::vector<FakeGLCall> ladderCalls(HWND mainWindow)
{
    std::vector<FakeGLCall> calls;
    bool started = false;
    for (int i = 0; i < fakegl().callCount(); ++i) {
        const FakeGLCall& call = *fakegl().call(i);
        started = started || (std::string(call.name) == "wglCreateContext" && call.window == mainWindow);
        if (started)
            calls.push_back(call);
    }
    return calls;
}

class VersionLadder : public testing::TestWithParam<LadderCase> {};

TEST_P(VersionLadder, MakesOneTemporaryContextPerAttempt)
{
    const LadderCase& ladder = GetParam();
    fakegl().setNewestVersion(ladder.newestMajor, ladder.newestMinor);
    TestApplication application;
    ASSERT_TRUE(application.createWindow());
    if (ladder.granted)
        application.createGLContext();
    else
        EXPECT_THROW(application.createGLContext(), std::runtime_error);

    const std::vector<FakeGLCall> calls = ladderCalls(application.hWnd);
    std::vector<std::string> expectedNames;
    std::size_t next = 0;
    for (int attempt = 0; attempt < ladder.attempts; ++attempt) {
        // Made current on the main window; the address is asked for once, under the first.
        ASSERT_LT(next + 4, calls.size());
        const FakeGLCall& temporary = calls[next];
        EXPECT_EQ(std::string(temporary.name), "wglCreateContext");
        EXPECT_EQ(temporary.window, application.hWnd);
        EXPECT_EQ(std::string(calls[next + 1].name), "wglMakeCurrent");
        EXPECT_EQ(calls[next + 1].context, temporary.context);
        next += 2;
        if (attempt == 0) {
            EXPECT_STREQ(calls[next].text, "wglCreateContextAttribsARB");
            ++next;
        }
        EXPECT_EQ(std::string(calls[next].name), "wglCreateContextAttribsARB");
        EXPECT_EQ(fakeglValues(calls[next]), contextVersionLists[attempt]);
        EXPECT_EQ(calls[next].window, application.hWnd);
        EXPECT_EQ(std::string(calls[next + 1].name), "wglMakeCurrent");
        EXPECT_EQ(calls[next + 1].context, nullptr);
        EXPECT_EQ(std::string(calls[next + 2].name), "wglDeleteContext");
        EXPECT_EQ(calls[next + 2].context, temporary.context);
        next += 3;
    }

    if (!ladder.granted) {
        EXPECT_EQ(next, calls.size());
        EXPECT_EQ(application.hRC, nullptr);
        EXPECT_EQ(fakegl().liveContextCount(), 0);
        return;
    }
    ASSERT_EQ(next + 1, calls.size());
    EXPECT_EQ(std::string(calls[next].name), "wglMakeCurrent");
    EXPECT_EQ(calls[next].context, application.hRC);
    EXPECT_EQ(wglGetCurrentContext(), application.hRC);
    EXPECT_EQ(fakegl().liveContextCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, VersionLadder,
                         testing::Values(LadderCase{4, 5, 1, true}, LadderCase{4, 1, 1, true},
                                         LadderCase{4, 0, 2, true}, LadderCase{3, 3, 3, true},
                                         LadderCase{3, 2, 4, true}, LadderCase{3, 1, 5, true},
                                         LadderCase{3, 0, 6, true}, LadderCase{2, 1, 6, false}),
                         nameOf);

const char* const missingExtension = "Required extension WGL_ARB_create_context is not supported.";

bool matches(int index, const char* name, HWND window)
{
    const FakeGLCall& call = *fakegl().call(index);
    return std::string(call.name) == name && (window == nullptr || call.window == window);
}

// The first call with this name (on this window, unless NULL), or -1.
int indexOf(const char* name, HWND window)
{
    for (int i = 0; i < fakegl().callCount(); ++i) {
        if (matches(i, name, window))
            return i;
    }
    return -1;
}

int lastIndexOf(const char* name)
{
    for (int i = fakegl().callCount() - 1; i >= 0; --i) {
        if (matches(i, name, nullptr))
            return i;
    }
    return -1;
}

TEST(MissingCreateContextExtension, IsFoundAfterThePixelFormatIsSetAndLeavesNoContext)
{
    fakegl().setExtensions("GL_ARB_multitexture", "WGL_ARB_extensions_string WGL_ARB_pixel_format");
    TestApplication application;
    application.desiredSamples = -1;
    ASSERT_TRUE(application.createWindow());
    try {
        application.createGLContext();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), missingExtension);
    }

    EXPECT_EQ(application.hRC, nullptr);
    EXPECT_NE(application.hDC, nullptr);
    EXPECT_EQ(GetPixelFormat(application.hDC), fakeglOrdinaryPixelFormat);
    const int pixelFormatSet = indexOf("wglSetPixelFormat", application.hWnd);
    ASSERT_GE(pixelFormatSet, 0);
    // The names were gathered afterwards, on a dummy GL window of their own.
    const int namesGathered = lastIndexOf("wglGetExtensionsStringARB");
    EXPECT_LT(pixelFormatSet, namesGathered);
    EXPECT_NE(fakegl().call(namesGathered)->window, application.hWnd);
    EXPECT_EQ(indexOf("wglCreateContext", application.hWnd), -1);
    EXPECT_EQ(indexOf("wglCreateContextAttribsARB", nullptr), -1);
    EXPECT_EQ(fakegl().liveContextCount(), 0);
}

// Where no multisampled format exists, creation goes on with the ordinary one.
TEST(MultisampledFormatMissing, FallsBackToTheMainWindowsDescriptor)
{
    TestApplication application;
    application.desiredSamples = -1;
    ASSERT_TRUE(application.createWindow());
    application.createGLContext();

    const int chosen = indexOf("wglChoosePixelFormat", application.hWnd);
    ASSERT_GE(chosen, 0);
    // PFD_DOUBLEBUFFER, PFD_DRAW_TO_WINDOW and PFD_SUPPORT_OPENGL, with composition (Wine reports
    // a version above 6 by default).
    EXPECT_EQ(fakegl().call(chosen)->descriptorFlags, 0x8025u);
    EXPECT_EQ(GetPixelFormat(application.hDC), fakeglOrdinaryPixelFormat);
    EXPECT_EQ(wglGetCurrentContext(), application.hRC);
}

} // namespace
