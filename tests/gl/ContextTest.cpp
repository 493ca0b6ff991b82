// The rendering context on the real driver: Mesa through Wine's WGL.

#include "ContextQueries.h"
#include "TestApplication.h"
#include "WindowCreationCounter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

struct SamplesCase {
    int desiredSamples;
    GLint samples;
    int dummyGLWindows;
};

class MultisampleOnMesa : public testing::TestWithParam<SamplesCase> {};

// Mesa has one multisampled format, with 4 samples, which wglChoosePixelFormatARB gives for 4, 2
// and 1 samples and not for 16 or 8.
TEST_P(MultisampleOnMesa, FinalContextStandsOnTheChosenFormat)
{
    TestApplication application;
    application.desiredSamples = GetParam().desiredSamples;
    WindowCreationCounter dummyGLWindows("DummyGLWindowClass");
    ASSERT_TRUE(application.createWindow());
    application.createGLContext();

    EXPECT_EQ(wglGetCurrentContext(), application.hRC);
    EXPECT_NE(GetPixelFormat(application.hDC), 0);
    EXPECT_EQ(currentInteger(GL_SAMPLES_QUERY), GetParam().samples);
    EXPECT_EQ(currentInteger(GL_CONTEXT_FLAGS_QUERY), forwardCompatibleFlag);
    EXPECT_EQ(currentInteger(GL_CONTEXT_PROFILE_MASK_QUERY), coreProfileBit);
    // One dummy GL window for the extension names, and one before it for a multisampled format.
    EXPECT_EQ(dummyGLWindows.count(), GetParam().dummyGLWindows);
    EXPECT_FALSE(dummyGLWindowClassRegistered());
}

INSTANTIATE_TEST_SUITE_P(Settings, MultisampleOnMesa,
                         testing::Values(SamplesCase{-1, 4, 2}, SamplesCase{0, 0, 1}, SamplesCase{4, 4, 2},
                                         SamplesCase{2, 4, 2}, SamplesCase{16, 0, 2}, SamplesCase{8, 0, 2},
                                         SamplesCase{6, 0, 2}));

TEST(RenderOnMesa, DefaultRenderClearsToTheFrameworksBlue)
{
    TestApplication application;
    ASSERT_TRUE(application.createWindow());
    application.createGLContext();
    application.render();
    GLubyte pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);

    // 0.3, 0.5 and 0.9 of 255, as the driver rounds them.
    EXPECT_NEAR(pixel[0], 76.5, 0.5);
    EXPECT_NEAR(pixel[1], 127.5, 0.5);
    EXPECT_NEAR(pixel[2], 229.5, 0.5);
}

} // namespace
