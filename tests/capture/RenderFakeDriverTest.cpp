// What a render does when the driver fails where Mesa cannot be made to, on the fake driver.

#include "FakeGL.h"
#include "TestApplication.h"
#include "TestFolder.h"

#include "capture/RenderToFiles.h"
#include "gl/GLFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovrel;

namespace {

// An error that a frame's drawing flags ends the render as a driver failure, and no file of
// that frame is written, although the read-back after it succeeds.
TEST(RenderOnTheFakeDriver, EndsWithExitCode1WhenTheDrawingFlagsAnError)
{
    TestApplication application;
    ASSERT_TRUE(application.createWindow());
    application.createGLContext();
    const GdiplusSession gdiplus;
    const TestFolder folder;
    fakegl().setFailures(fakeglDrawOutOfMemory);

    std::vector<std::string> lines;
    const RenderJob job = {3, 8, 8, folder.path("frames")};
    const int result = renderToFiles(
        job, [](int) { glDrawArrays(GL_TRIANGLES, 0, 3); }, [&](const std::string& line) { lines.push_back(line); });

    EXPECT_EQ(result, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "OpenGL error 0x0505 GL_OUT_OF_MEMORY while drawing the picture.\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"frames"});
    EXPECT_TRUE(frameFilesIn(job.folder).empty());
}

} // namespace
