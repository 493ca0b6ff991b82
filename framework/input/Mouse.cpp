#include "Mouse.h"

#include <windowsx.h>

#include <utility>

namespace tovrel {

void MotionSmoothing::reset()
{
    *this = MotionSmoothing();
}

void MotionSmoothing::filterMotion(float x, float y)
{
    for (int k = historyLength - 1; k > 0; --k)
        history[k] = history[k - 1];
    history[0] = {x, y};

    // Single precision throughout: every product and sum is rounded to a float.
    float sumX = 0.0f;
    float sumY = 0.0f;
    float sumWeights = 0.0f;
    float weight = 1.0f;
    for (int k = 0; k < historyLength; ++k) {
        sumX += history[k].x * weight;
        sumY += history[k].y * weight;
        sumWeights += weight;
        weight *= weightModifier;
    }
    filteredX = sumX / sumWeights;
    filteredY = sumY / sumWeights;
}

void MotionSmoothing::averageMotion(float x, float y)
{
    averageX[averageIndex] = x;
    averageY[averageIndex] = y;
    averageIndex = 1 - averageIndex;
    filteredX = static_cast<float>((static_cast<double>(averageX[0]) + averageX[1]) * 0.5);
    filteredY = static_cast<float>((static_cast<double>(averageY[0]) + averageY[1]) * 0.5);
}

namespace {

// Every raw report is read into this one record: no allocation per message. In a 32-bit process
// it is 40 bytes, a header of 16 and the mouse's data.
RAWINPUT rawInputRecord;

std::uint8_t heldState(int virtualKey)
{
    return static_cast<std::uint8_t>((GetKeyState(virtualKey) & 0x8000) != 0);
}

} // namespace

Mouse& Mouse::instance()
{
    static Mouse mouse;
    return mouse;
}

Mouse::~Mouse()
{
    detach();
}

bool Mouse::attach(HWND target)
{
    if (target == nullptr)
        return false;

    if (window_ == nullptr) {
        // Generic desktop page, mouse usage. Without flags the usual mouse messages keep coming,
        // and raw reports arrive while the window is in the foreground.
        RAWINPUTDEVICE device = {};
        device.usUsagePage = 0x01;
        device.usUsage = 0x02;
        device.dwFlags = 0;
        device.hwndTarget = target;
        if (!RegisterRawInputDevices(&device, 1, sizeof(device)))
            return false;
        window_ = target;
    }

    smoothing_.reset();
    hasAbsolutePosition_ = false;
    resetButtons();
    return true;
}

void Mouse::detach()
{
    window_ = nullptr;
}

void Mouse::handleMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INPUT:
        takeRawInput(reinterpret_cast<HRAWINPUT>(lParam));
        break;
    case WM_MOUSEMOVE:
        // Signed: left of or above the client area the words read as negative.
        cursorX_ = GET_X_LPARAM(lParam);
        cursorY_ = GET_Y_LPARAM(lParam);
        break;
    case WM_MOUSEWHEEL:
        wheelTotal_ += static_cast<std::uint32_t>(GET_WHEEL_DELTA_WPARAM(wParam));
        break;
    default:
        break;
    }
}

void Mouse::takeRawInput(HRAWINPUT report)
{
    UINT size = sizeof(rawInputRecord);
    const UINT copied = GetRawInputData(report, RID_INPUT, &rawInputRecord, &size, sizeof(RAWINPUTHEADER));
    // A report that cannot be read (a stale handle, or one larger than the record) leaves the
    // previous report in the record, which must not be taken as new motion.
    if (copied == 0 || copied == static_cast<UINT>(-1))
        return;
    if (rawInputRecord.header.dwType != RIM_TYPEMOUSE)
        return;

    takeReport(rawInputRecord.data.mouse);
}

void Mouse::takeReport(const RAWMOUSE& report)
{
    // The report's button fields are not used: the buttons are polled at each refresh.
    float motionX = static_cast<float>(report.lLastX);
    float motionY = static_cast<float>(report.lLastY);
    if ((report.usFlags & MOUSE_MOVE_ABSOLUTE) != 0) {
        const bool virtualDesktop = (report.usFlags & MOUSE_VIRTUAL_DESKTOP) != 0;
        const int width = GetSystemMetrics(virtualDesktop ? SM_CXVIRTUALSCREEN : SM_CXSCREEN);
        const int height = GetSystemMetrics(virtualDesktop ? SM_CYVIRTUALSCREEN : SM_CYSCREEN);
        // Only differences are used, so the desktop's origin does not matter.
        const double x = report.lLastX * (width / 65535.0);
        const double y = report.lLastY * (height / 65535.0);
        motionX = hasAbsolutePosition_ ? static_cast<float>(x - absoluteX_) : 0.0f;
        motionY = hasAbsolutePosition_ ? static_cast<float>(y - absoluteY_) : 0.0f;
        hasAbsolutePosition_ = true;
        absoluteX_ = x;
        absoluteY_ = y;
    }
    smoothing_.filterMotion(motionX, motionY);
    smoothing_.averageMotion(smoothing_.filteredX, smoothing_.filteredY);
    deltaX_ = smoothing_.filteredX;
    deltaY_ = smoothing_.filteredY;
}

void Mouse::update()
{
    std::swap(currentButtons_, previousButtons_);
    currentButtons_[leftButton] = heldState(VK_LBUTTON);
    currentButtons_[rightButton] = heldState(VK_RBUTTON);
    currentButtons_[middleButton] = heldState(VK_MBUTTON);

    const auto turned = static_cast<std::int32_t>(wheelTotal_ - wheelTotalLast_);
    wheelDelta_ = static_cast<float>(turned / static_cast<double>(WHEEL_DELTA));
    wheelTotalLast_ = wheelTotal_;
}

void Mouse::resetButtons()
{
    for (auto& table : buttonStates_)
        for (auto& state : table)
            state = 0;
    currentButtons_ = buttonStates_[0];
    previousButtons_ = buttonStates_[1];
}

} // namespace tovrel
