#include "base/WindowTitle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

// The title as a window shows it: a real (hidden) window's text.

namespace {

class WindowTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }

    std::string shown(tovrel::WindowTitle& title)
    {
        title.refresh(window);
        char text[512] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }

    HWND window = nullptr;
};

} // namespace

// The title, then the states that are on in the order they were first set, then time and rate,
// then the error; a new title keeps the rest.
TEST_F(WindowTitleTest, StatesRateAndErrorFollowTheTitleInOrder)
{
    tovrel::WindowTitle title("shader.json - Parvane");
    EXPECT_EQ(shown(title), "shader.json - Parvane");
    title.setState("paused", false);
    title.setState("muted", true);
    EXPECT_EQ(shown(title), "shader.json - Parvane - muted");
    title.setState("paused", true);
    title.setRate(12.34f, 57.6f);
    EXPECT_EQ(shown(title), "shader.json - Parvane - paused - muted - 12.3 s - 58 fps");
    EXPECT_EQ(title.states(), "paused - muted");
    title.setError(" - image.glsl(4): syntax error");
    title.setState("muted", false);
    EXPECT_EQ(shown(title), "shader.json - Parvane - paused - 12.3 s - 58 fps - image.glsl(4): syntax error");
    title.setTitle("red.glsl - Parvane");
    title.setError("");
    EXPECT_EQ(shown(title), "red.glsl - Parvane - paused - 12.3 s - 58 fps");
}

// A title without states or rate is the program's own alone, and a long one is cut.
TEST_F(WindowTitleTest, WithoutStatesIsTheTitleAloneAndLongOnesAreCut)
{
    tovrel::WindowTitle title("OpenGL 3 - Parvane");
    title.setError(" - " + std::string(300, 'x'));
    EXPECT_EQ(shown(title), "OpenGL 3 - Parvane - " + std::string(tovrel::WindowTitle::maxLength - 21, 'x'));
}
