/*
 * Turns the cursor and button state into the shader's mouse values, telling a new press from a
 * held button by comparing with the previous call.
 */
#include "PlaygroundMouse.h"

namespace tovrel {

void PlaygroundMouse::nextFrame(int cursorX, int cursorY, bool leftHeld, int clientHeight)
{
    const float x = static_cast<float>(cursorX);
    // With a height of 600, cursor row 0 becomes 599 and row 599 becomes 0.
    const float y = static_cast<float>(clientHeight - 1 - cursorY);
    uMouse_[0] = x;
    uMouse_[1] = y;

    const bool pressed = leftHeld && !wasHeld_;
    wasHeld_ = leftHeld;
    if (pressed) {
        pressX_ = x;
        pressY_ = y;
        everPressed_ = true;
    }
    if (!everPressed_)
        return;
    if (leftHeld) {
        iMouse_[0] = x;
        iMouse_[1] = y;
    }
    iMouse_[2] = leftHeld ? pressX_ : -pressX_;
    iMouse_[3] = pressed ? pressY_ : -pressY_;
}

} // namespace tovrel
