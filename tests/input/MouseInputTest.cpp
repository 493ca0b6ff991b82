// Real pointer motion, wheel and buttons from outside, through xdotool on the virtual display, into
// the framework's window. The window must keep the focus throughout: these tests hold the display.
#include "InputWindow.h"
#include "MessageBoxWatcher.h"
#include "Xdotool.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using tovrel::Mouse;
using tovrel::mouse;

namespace {

std::string pointerAt(POINT point)
{
    return "mousemove " + std::to_string(point.x) + " " + std::to_string(point.y);
}

// Releases a button (X numbers them: 1 left, 2 middle, 3 right) however the test ends, so that it
// is not left held on the display.
struct ButtonRelease {
    int button;
    ~ButtonRelease() { EXPECT_TRUE(xdotool("mouseup " + std::to_string(button))); }
};

// The framework's window, active, with the pointer resting in the middle of its client area and
// the mouse's smoothing started afresh.
class MouseInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.open());
        // By way of a point beside the middle: the pointer may rest at the middle already (a new
        // display starts with it there), and then no WM_MOUSEMOVE would come.
        const POINT centre = window.clientCentre();
        POINT beside = window.clientCentreOnScreen();
        beside.x -= 20;
        // Right after another program's message box has gone, Wine may let the first motion pass
        // unseen: move again until the window sees it.
        ::testing::AssertionResult atCentre = ::testing::AssertionFailure();
        for (int attempt = 0; attempt < 5 && !atCentre; ++attempt) {
            ASSERT_TRUE(xdotool(pointerAt(beside) + " " + pointerAt(window.clientCentreOnScreen())));
            atCentre = window.pumpUntil([&] { return mouse.cursorX() == centre.x && mouse.cursorY() == centre.y; },
                                        "WM_MOUSEMOVE at the middle of the client area", 1000);
        }
        ASSERT_TRUE(atCentre) << "the mouse saw the cursor at (" << mouse.cursorX() << ", " << mouse.cursorY()
                              << "), " << window.received(WM_MOUSEMOVE) << " WM_MOUSEMOVE in all";
        // Moving the pointer in may have sent a raw report of its own.
        ASSERT_TRUE(mouse.attach(window.handle()));
    }

    // Sends `count` messages of a kind to the window from outside and waits until they arrived.
    ::testing::AssertionResult sendAndWait(const std::string& xdotoolArguments, UINT message, int count,
                                           const char* messageName)
    {
        const int before = window.received(message);
        const ::testing::AssertionResult sent = xdotool(xdotoolArguments);
        if (!sent)
            return sent;
        return window.pumpUntil([&] { return window.received(message) >= before + count; },
                                std::string(messageName) + " after xdotool " + xdotoolArguments);
    }

    ::testing::AssertionResult moveBy(int x, int y)
    {
        return sendAndWait("mousemove_relative -- " + std::to_string(x) + " " + std::to_string(y), WM_INPUT, 1,
                           "WM_INPUT");
    }

    InputWindow window;
};

TEST_F(MouseInputTest, RelativeMotionReachesTheDeltasThroughRawInput)
{
    ASSERT_TRUE(moveBy(10, 5));
    // The first report after attach: filtered against an empty history, then halved by the average.
    EXPECT_NEAR(mouse.deltaX(), 4.0f, 1e-5f);
    EXPECT_NEAR(mouse.deltaY(), 2.0f, 1e-5f);

    ASSERT_TRUE(moveBy(10, 5));
    EXPECT_NEAR(mouse.deltaX(), 8.8f, 1e-5f);
    EXPECT_NEAR(mouse.deltaY(), 4.4f, 1e-5f);

    // A refresh leaves them alone: they hold the latest report until the next one.
    mouse.update();
    EXPECT_NEAR(mouse.deltaX(), 8.8f, 1e-5f);
    EXPECT_NEAR(mouse.deltaY(), 4.4f, 1e-5f);
}

TEST_F(MouseInputTest, AttachAgainRestartsTheSmoothing)
{
    ASSERT_TRUE(moveBy(10, 5));
    ASSERT_TRUE(moveBy(10, 5));
    ASSERT_TRUE(mouse.attach(window.handle()));
    ASSERT_TRUE(moveBy(-10, 5));
    EXPECT_NEAR(mouse.deltaX(), -4.0f, 1e-5f);
    EXPECT_NEAR(mouse.deltaY(), 2.0f, 1e-5f);
}

TEST_F(MouseInputTest, UnreadableReportIsNotTakenAsNewMotion)
{
    ASSERT_TRUE(moveBy(10, 5));
    const float x = mouse.deltaX();
    const float y = mouse.deltaY();

    // A handle that names no report: reading it fails, while the shared record still holds the
    // report above.
    const HRAWINPUT unknown = reinterpret_cast<HRAWINPUT>(static_cast<INT_PTR>(0x7FFF0001));
    RAWINPUT record;
    UINT size = sizeof(record);
    ASSERT_EQ(GetRawInputData(unknown, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER)), static_cast<UINT>(-1));

    mouse.handleMsg(WM_INPUT, RIM_INPUT, reinterpret_cast<LPARAM>(unknown));
    EXPECT_EQ(mouse.deltaX(), x);
    EXPECT_EQ(mouse.deltaY(), y);
}

TEST_F(MouseInputTest, WheelNotchesShowAtTheNextRefreshOnly)
{
    mouse.update();
    ASSERT_TRUE(sendAndWait("click 4", WM_MOUSEWHEEL, 1, "WM_MOUSEWHEEL"));
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), 1.0f);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), 0.0f);

    ASSERT_TRUE(sendAndWait("click --repeat 3 --delay 20 5", WM_MOUSEWHEEL, 3, "three WM_MOUSEWHEEL"));
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), -3.0f);
}

TEST_F(MouseInputTest, HeldLeftButtonIsPressedAtTheFirstRefreshOnly)
{
    const ButtonRelease release{1};
    ASSERT_TRUE(sendAndWait("mousedown 1", WM_LBUTTONDOWN, 1, "WM_LBUTTONDOWN"));

    mouse.update();
    EXPECT_EQ(mouse.currentButtons()[Mouse::leftButton], 1);
    EXPECT_EQ(mouse.previousButtons()[Mouse::leftButton], 0);
    EXPECT_TRUE(mouse.buttonPressed(Mouse::leftButton));
    EXPECT_EQ(mouse.currentButtons()[Mouse::rightButton], 0);
    EXPECT_EQ(mouse.currentButtons()[Mouse::middleButton], 0);

    mouse.update();
    EXPECT_TRUE(mouse.buttonDown(Mouse::leftButton));
    EXPECT_EQ(mouse.previousButtons()[Mouse::leftButton], 1);
    EXPECT_FALSE(mouse.buttonPressed(Mouse::leftButton));

    // Attaching again clears both snapshots, so the held button is new at the next refresh.
    ASSERT_TRUE(mouse.attach(window.handle()));
    EXPECT_EQ(mouse.currentButtons()[Mouse::leftButton], 0);
    EXPECT_EQ(mouse.previousButtons()[Mouse::leftButton], 0);
    mouse.update();
    EXPECT_TRUE(mouse.buttonPressed(Mouse::leftButton));
}

struct ButtonCase {
    const char* name;
    int xButton;
    UINT downMessage, upMessage;
    Mouse::Button slot;
};

class MouseButtonInput : public MouseInputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MouseButtonInput, HeldButtonShowsInItsOwnSlotOnly)
{
    const ButtonCase& c = GetParam();
    const std::string button = std::to_string(c.xButton);
    {
        const ButtonRelease release{c.xButton};
        ASSERT_TRUE(sendAndWait("mousedown " + button, c.downMessage, 1, "the button's down message"));
        mouse.update();
        for (int slot = 0; slot < Mouse::buttonCount; ++slot)
            EXPECT_EQ(mouse.currentButtons()[slot], slot == c.slot ? 1 : 0) << "slot " << slot;
        EXPECT_TRUE(mouse.buttonPressed(c.slot));
    }
    ASSERT_TRUE(window.pumpUntil([&] { return window.received(c.upMessage) >= 1; }, "the button's up message"));
    mouse.update();
    for (int slot = 0; slot < Mouse::buttonCount; ++slot)
        EXPECT_EQ(mouse.currentButtons()[slot], 0) << "slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(Mouse, MouseButtonInput,
                         ::testing::Values(ButtonCase{"Left", 1, WM_LBUTTONDOWN, WM_LBUTTONUP, Mouse::leftButton},
                                           ButtonCase{"Middle", 2, WM_MBUTTONDOWN, WM_MBUTTONUP, Mouse::middleButton},
                                           ButtonCase{"Right", 3, WM_RBUTTONDOWN, WM_RBUTTONUP, Mouse::rightButton}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// The whole framework: frames slow enough that the main loop runs several update steps in each.
// Once it does, the wheel is turned one notch and the left button held from outside, and every
// step records what it saw.
class SlowFrameApplication : public tovrel::GL3Application {
public:
    struct Step {
        float wheelDelta;
        bool leftDown;
        bool leftWasDown;
        bool tablesEqual;
    };

    SlowFrameApplication()
        : GL3Application("Mouse main loop test"), passes(1)
    {
    }

    std::vector<std::vector<Step>> passes; // the update steps of each pass of the main loop
    std::string failure;

    static bool wheelTurned(const Step& step) { return step.wheelDelta != 0.0f; }
    static bool leftHeld(const Step& step) { return step.leftDown; }

    // The first pass with a step that `seen` picks, or null.
    const std::vector<Step>* firstPassWith(bool (*seen)(const Step&)) const
    {
        for (const std::vector<Step>& pass : passes)
            if (std::any_of(pass.begin(), pass.end(), seen))
                return &pass;
        return nullptr;
    }

protected:
    void init(int, char**) override { SetTimer(hWnd, watchdogTimer, 15000, nullptr); }

    void update(float) override
    {
        const std::uint8_t* current = mouse.currentButtons();
        const std::uint8_t* previous = mouse.previousButtons();
        passes.back().push_back({mouse.wheelDelta(), current[Mouse::leftButton] != 0,
                                 previous[Mouse::leftButton] != 0,
                                 std::equal(current, current + Mouse::buttonCount, previous)});
    }

    void render() override
    {
        // A slow frame: after a few of them the averaged frame time holds several update steps.
        Sleep(50);
        if (!inputSent && passes.back().size() >= 3) {
            inputSent = true;
            RECT client;
            GetClientRect(hWnd, &client);
            POINT centre = {client.right / 2, client.bottom / 2};
            ClientToScreen(hWnd, &centre);
            const ::testing::AssertionResult sent = xdotool(pointerAt(centre) + " click 4 mousedown 1");
            if (!sent)
                finish(sent.message());
        } else if (inputSent && firstPassWith(wheelTurned) && firstPassWith(leftHeld)) {
            finish("");
        }
        passes.emplace_back();
    }

    LRESULT msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == watchdogTimer)
            finish(inputSent ? "the wheel or the button did not reach an update step within 15 s"
                             : "no pass of the main loop ran three update steps within 15 s");
        return GL3Application::msgProc(hwnd, message, wParam, lParam);
    }

private:
    void finish(const std::string& why)
    {
        if (closing)
            return;
        closing = true;
        failure = why;
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }

    static const UINT_PTR watchdogTimer = 1;
    bool inputSent = false;
    bool closing = false;
};

TEST(MouseMainLoop, SeveralStepsInOneFrameSeeNewInputInTheFirstOnly)
{
    MessageBoxWatcher boxes("GL3Application Unhandled Exception");
    SlowFrameApplication application;
    {
        const ButtonRelease release{1};
        ASSERT_EQ(application.run(), 0) << boxes.text();
    }
    ASSERT_EQ(application.failure, "");

    const auto* wheelPass = application.firstPassWith(SlowFrameApplication::wheelTurned);
    ASSERT_NE(wheelPass, nullptr);
    ASSERT_GE(wheelPass->size(), 2u);
    EXPECT_EQ(wheelPass->front().wheelDelta, 1.0f);
    for (std::size_t i = 1; i < wheelPass->size(); ++i)
        EXPECT_EQ((*wheelPass)[i].wheelDelta, 0.0f) << "step " << i + 1;

    const auto* buttonPass = application.firstPassWith(SlowFrameApplication::leftHeld);
    ASSERT_NE(buttonPass, nullptr);
    ASSERT_GE(buttonPass->size(), 2u);
    EXPECT_TRUE(buttonPass->front().leftDown);
    EXPECT_FALSE(buttonPass->front().leftWasDown);
    for (std::size_t i = 1; i < buttonPass->size(); ++i)
        EXPECT_TRUE((*buttonPass)[i].tablesEqual) << "step " << i + 1;
}

} // namespace
