/*
 * Checks the process-wide mouse object along its three inputs: raw reports turned into smoothed
 * deltas, window messages turned into a cursor position and wheel notches, and the attach and
 * detach calls around them. The attach tests read the system's own list of raw input
 * registrations, and remove the entry between calls to see whether the next attach puts it back.
 * Report tests run a second smoother beside the mouse and compare after each report. Since all
 * tests share one mouse, they detach at the end or call update first where earlier state would
 * count.
 */
#include "input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tovrel::mouse;

namespace {

// The window that receives this process's raw mouse reports; null when none is registered.
// Fails the test when a registration has no target window.
HWND registeredMouseTarget()
{
    // The first call, without a buffer, only stores the number of registrations in count; the
    // second fills the vector sized from it.
    UINT count = 0;
    GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE));
    std::vector<RAWINPUTDEVICE> devices(count);
    if (count > 0)
        GetRegisteredRawInputDevices(devices.data(), &count, sizeof(RAWINPUTDEVICE));
    for (const RAWINPUTDEVICE& device : devices) {
        if (device.usUsagePage == 0x01 && device.usUsage == 0x02) {
            EXPECT_NE(device.hwndTarget, nullptr);
            return device.hwndTarget;
        }
    }
    return nullptr;
}

// Takes the registration away behind the mouse's back, so that a later attach shows whether it
// registers.
void unregisterMouse()
{
    // RIDEV_REMOVE demands a null target window; with a window given, the call fails.
    RAWINPUTDEVICE device = {0x01, 0x02, RIDEV_REMOVE, nullptr};
    ASSERT_TRUE(RegisterRawInputDevices(&device, 1, sizeof(device)));
    ASSERT_EQ(registeredMouseTarget(), nullptr);
}

HWND createHiddenWindow()
{
    return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Two hidden windows of the system's static class, enough to receive raw input.
class MouseAttachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = createHiddenWindow();
        second = createHiddenWindow();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    void TearDown() override
    {
        // This runs even when an assertion in SetUp failed, so a window handle may still be null
        // here. Detaching comes first, while the windows still exist.
        mouse.detach();
        DestroyWindow(first);
        DestroyWindow(second);
    }

    HWND first = nullptr;
    HWND second = nullptr;
};

TEST_F(MouseAttachTest, WithoutAWindowFailsAndChangesNothing)
{
    EXPECT_FALSE(mouse.attach(nullptr));
    EXPECT_EQ(registeredMouseTarget(), nullptr);

    ASSERT_TRUE(mouse.attach(first));
    EXPECT_FALSE(mouse.attach(nullptr));
    // Still attached: no new registration for another window.
    unregisterMouse();
    // True with nothing registered means that the mouse still counted itself attached to the first
    // window, so the refused null window did not detach it.
    EXPECT_TRUE(mouse.attach(second));
    EXPECT_EQ(registeredMouseTarget(), nullptr);
}

TEST_F(MouseAttachTest, SecondAttachRegistersNothingNew)
{
    ASSERT_TRUE(mouse.attach(first));
    EXPECT_TRUE(mouse.attach(second));
    EXPECT_EQ(registeredMouseTarget(), first);

    unregisterMouse();
    EXPECT_TRUE(mouse.attach(first));
    EXPECT_EQ(registeredMouseTarget(), nullptr);
}

TEST_F(MouseAttachTest, DetachKeepsTheRegistrationAndAttachRegistersAgain)
{
    ASSERT_TRUE(mouse.attach(first));
    mouse.detach();
    EXPECT_EQ(registeredMouseTarget(), first);

    unregisterMouse();
    // Unlike a second attach without a detach, this one must register, which shows that detach
    // cleared the attached state though it left the system's entry in place.
    ASSERT_TRUE(mouse.attach(second));
    EXPECT_EQ(registeredMouseTarget(), second);
}

// Raw reports fed to the mouse as WM_INPUT would bring them, each with the motion it must make:
// counts for a relative report, screens (fractions of the width and height) for an absolute one.
// The deltas are that motion smoothed as every motion is.
struct ReportStep {
    bool attachFirst; // attach again before the report
    USHORT flags;
    LONG lastX, lastY;
    double motionX, motionY;
};

struct ReportCase {
    const char* name;
    std::vector<ReportStep> steps;
};

const USHORT absolute = MOUSE_MOVE_ABSOLUTE;
const USHORT virtualDesktop = MOUSE_MOVE_ABSOLUTE | MOUSE_VIRTUAL_DESKTOP;

class MouseReports : public MouseAttachTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(MouseReports, MoveByTheirMotionInPixels)
{
    // Keeps its history across the steps as the mouse does, so the order of steps matters, and it
    // is reset wherever the mouse is attached again.
    tovrel::MotionSmoothing expected;
    ASSERT_TRUE(mouse.attach(first));
    int index = 0;
    for (const ReportStep& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "report " << ++index);
        if (step.attachFirst) {
            ASSERT_TRUE(mouse.attach(first));
            expected.reset();
        }
        RAWMOUSE report = {};
        report.usFlags = step.flags;
        report.lLastX = step.lastX;
        report.lLastY = step.lastY;
        mouse.takeReport(report);

        double motionX = step.motionX;
        double motionY = step.motionY;
        // Fractions become pixels by the size of the display the test runs on: -0.8 on a screen
        // 1000 wide is -800.
        if (step.flags & MOUSE_MOVE_ABSOLUTE) {
            const bool desktop = (step.flags & MOUSE_VIRTUAL_DESKTOP) != 0;
            motionX *= GetSystemMetrics(desktop ? SM_CXVIRTUALSCREEN : SM_CXSCREEN);
            motionY *= GetSystemMetrics(desktop ? SM_CYVIRTUALSCREEN : SM_CYSCREEN);
        }
        // The second stage takes the first one's output, so the order is fixed; the comparison
        // reads the filtered values after both.
        expected.filterMotion(static_cast<float>(motionX), static_cast<float>(motionY));
        expected.averageMotion(expected.filteredX, expected.filteredY);
        EXPECT_NEAR(mouse.deltaX(), expected.filteredX, 1e-3f);
        EXPECT_NEAR(mouse.deltaY(), expected.filteredY, 1e-3f);
    }
}

// Absolute positions run from 0 to 65535 across the screen. Going from 65535 to 13107, a fifth of
// the width, is -0.8 of it; from 65535 to 21845, a third of the height, is -2/3. A first absolute
// report has no earlier position to measure from, so it makes no motion.
INSTANTIATE_TEST_SUITE_P(
    Mouse, MouseReports,
    ::testing::Values(
        ReportCase{"RelativeReportsAreMotion", {{false, 0, 10, 5, 10, 5}, {false, 0, -3, 0, -3, 0}}},
        ReportCase{"FirstAbsoluteReportIsNoMotion", {{false, absolute, 32768, 49152, 0, 0}}},
        ReportCase{"AbsoluteReportsMoveByTheWayBetweenThem",
                   {{false, absolute, 0, 0, 0, 0},
                    {false, absolute, 65535, 0, 1, 0},
                    {false, absolute, 65535, 65535, 0, 1},
                    {false, absolute, 13107, 21845, -0.8, -2.0 / 3}}},
        ReportCase{"VirtualDesktopPositionsSpanTheDesktop",
                   {{false, virtualDesktop, 65535, 0, 0, 0}, {false, virtualDesktop, 0, 65535, -1, 1}}},
        ReportCase{"RelativeReportsLeaveTheAbsolutePosition",
                   {{false, absolute, 6553, 6553, 0, 0},
                    {false, 0, 7, -2, 7, -2},
                    {false, absolute, 6553, 6553, 0, 0}}},
        ReportCase{"AttachForgetsTheAbsolutePosition",
                   {{false, absolute, 0, 0, 0, 0}, {true, absolute, 65535, 65535, 0, 0}}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(MouseMessages, CursorWordsAreSigned)
{
    struct Case {
        WORD low, high;
        int x, y;
    };
    // Each word is a signed 16-bit number: 0xFFFE is 65534 - 65536 = -2. Read as unsigned,
    // positions left of or above the window's origin would come out huge.
    const Case cases[] = {
        {0xFFFF, 0x0010, -1, 16},
        {0x0280, 0xFFFE, 640, -2},
        {0x7FFF, 0x8000, 32767, -32768},
    };
    for (const Case& c : cases) {
        mouse.handleMsg(WM_MOUSEMOVE, 0, MAKELPARAM(c.low, c.high));
        EXPECT_EQ(mouse.cursorX(), c.x) << std::hex << c.low;
        EXPECT_EQ(mouse.cursorY(), c.y) << std::hex << c.high;
    }
}

// The rotation travels in the high word of wParam; the cast keeps its bits, so -30 is sent as
// 0xFFE2.
void turnWheel(short rotation)
{
    mouse.handleMsg(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(rotation)), 0);
}

TEST(MouseMessages, FineWheelRotationCountsInPartsOfANotch)
{
    // Uses up rotation left by earlier tests, which would otherwise count in the first delta.
    mouse.update();
    turnWheel(30);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), 0.25f);
    turnWheel(30);
    turnWheel(30);
    turnWheel(-30);
    mouse.update();
    // 30 + 30 - 30 = 30, and 30 / 120 is 0.25, exact in a float. The 30 from before the last
    // update is not counted again.
    EXPECT_EQ(mouse.wheelDelta(), 0.25f);
}

TEST(MouseMessages, WheelCountsAcrossTheWrapOfItsRunningSum)
{
    // 65535 full turns of 32767 bring the running sum just below 2^31; the next ones pass it.
    for (int i = 0; i < 65535; ++i)
        turnWheel(32767);
    // Takes the sum so far, 65535 * 32767 = 2147385345, out of the next delta. From there three
    // more turns reach 2^31 - 2 and the fourth crosses.
    mouse.update();
    for (int i = 0; i < 1000; ++i)
        turnWheel(32767);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), static_cast<float>(1000 * 32767 / 120.0));
    turnWheel(-120);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), -1.0f);
}

TEST(MouseMessages, OtherMessagesLeaveTheStateAlone)
{
    mouse.handleMsg(WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
    turnWheel(120);
    // The horizontal wheel message carries 240, two notches, and each message the position (56,
    // 78), so one wrongly handled would show in the values below.
    for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEHWHEEL, WM_NCMOUSEMOVE, WM_MOUSELEAVE})
        mouse.handleMsg(message, MAKEWPARAM(MK_LBUTTON, 240), MAKELPARAM(56, 78));
    EXPECT_EQ(mouse.cursorX(), 12);
    EXPECT_EQ(mouse.cursorY(), 34);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), 1.0f);
}

} // namespace
