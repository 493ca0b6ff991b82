#pragma once

#include <windows.h>

#include <cstdint>

namespace tovrel {

// Smoothing of relative mouse motion in two stages: a weighted mean over the latest raw samples,
// in which each sample weighs a fifth of the one after it, and then the mean of the two latest
// results of that filter. Both stages leave their result in filteredX and filteredY.
struct MotionSmoothing {
    static constexpr int historyLength = 10;
    static constexpr float weightModifier = 0.2f;

    struct Sample {
        float x;
        float y;
    };

    // Forgets every sample, so that the next ones are smoothed against zero motion.
    void reset();
    // Takes the raw sample (x, y) into the history and filters the history.
    void filterMotion(float x, float y);
    // Takes (x, y) into the two-sample average and averages it with the sample before.
    void averageMotion(float x, float y);

    int averageIndex = 0; // slot of averageX and averageY that the next sample goes into
    float filteredX = 0.0f;
    float filteredY = 0.0f;
    Sample history[historyLength] = {}; // newest first
    float averageX[2] = {};
    float averageY[2] = {};
};

// The process-wide mouse state, fed with every window message and refreshed before every update
// step: raw motion, smoothed; the cursor in client coordinates; the wheel turned during the latest
// step; and the left, right and middle buttons at the latest step and at the one before.
class Mouse {
public:
    enum Button { leftButton, rightButton, middleButton, buttonCount };

    static Mouse& instance();

    // Starts listening to raw input for `window` and restarts the smoothing and the button
    // snapshots; false when there is no window or registration failed. While attached, another
    // call keeps the window it has.
    bool attach(HWND window);
    // Forgets the window; the raw-input registration stays in place.
    void detach();
    // Takes raw motion, cursor position and wheel rotation from the window's messages.
    void handleMsg(UINT message, WPARAM wParam, LPARAM lParam);
    // Takes the motion of one raw mouse report, as WM_INPUT carries it. A report with
    // MOUSE_MOVE_ABSOLUTE holds a position from 0 to 65535 across the screen (the virtual desktop
    // with MOUSE_VIRTUAL_DESKTOP), as remote desktops, virtual machines and pens send: its motion is
    // the way from the previous absolute report in pixels, none for the first after attach.
    void takeReport(const RAWMOUSE& report);
    // The per-step refresh: snapshots the buttons and turns the wheel rotation since the previous
    // refresh into notches.
    void update();

    // Cursor position in client coordinates, from the latest WM_MOUSEMOVE.
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }
    // Smoothed motion of the latest raw report, in device counts (pixels for absolute reports);
    // kept until the next report.
    float deltaX() const { return deltaX_; }
    float deltaY() const { return deltaY_; }
    // Notches turned between the previous refresh and the latest one; forward is positive.
    float wheelDelta() const { return wheelDelta_; }

    // Button snapshots of the latest refresh and of the one before, indexed by Button:
    // 1 down, 0 up.
    const std::uint8_t* currentButtons() const { return currentButtons_; }
    const std::uint8_t* previousButtons() const { return previousButtons_; }
    bool buttonDown(Button button) const { return currentButtons_[button] != 0; }
    // Down at the latest refresh and up at the one before.
    bool buttonPressed(Button button) const
    {
        return currentButtons_[button] != 0 && previousButtons_[button] == 0;
    }

private:
    Mouse() = default;
    ~Mouse();
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    void takeRawInput(HRAWINPUT report);
    void resetButtons();

    HWND window_ = nullptr;
    int cursorX_ = 0;
    int cursorY_ = 0;
    // Running sums of the wheel messages' rotation (120 per notch). They wrap around, and only
    // their difference is used; unsigned, so that the wrap-around is well defined.
    std::uint32_t wheelTotal_ = 0;
    std::uint32_t wheelTotalLast_ = 0;
    float wheelDelta_ = 0.0f;
    float deltaX_ = 0.0f;
    float deltaY_ = 0.0f;
    // The pointer position of the latest absolute report, in pixels.
    bool hasAbsolutePosition_ = false;
    double absoluteX_ = 0.0;
    double absoluteY_ = 0.0;
    MotionSmoothing smoothing_;
    // A refresh exchanges the two pointers, never the tables.
    std::uint8_t buttonStates_[2][buttonCount] = {};
    std::uint8_t* currentButtons_ = buttonStates_[0];
    std::uint8_t* previousButtons_ = buttonStates_[1];
};

} // namespace tovrel
