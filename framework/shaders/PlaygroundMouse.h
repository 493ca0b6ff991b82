#pragma once

namespace tovrel {

// The mouse as the web playgrounds give it to shaders, in pixels counted from the bottom left of
// the drawn area:
// - iMouse.xy: the cursor while the left button is held, else where it was last held;
// - iMouse.z: +x of the last press while the button is held, -x after release;
// - iMouse.w: +y of the press in the first frame drawn after it, -y otherwise;
// - all 0 before the first press;
// - u_mouse: the cursor, button or not.
class PlaygroundMouse {
public:
    // Takes the cursor in client coordinates (y down) and the left button, once per frame drawn.
    void nextFrame(int cursorX, int cursorY, bool leftHeld, int clientHeight);

    const float* iMouse() const { return iMouse_; }
    const float* uMouse() const { return uMouse_; }

private:
    float iMouse_[4] = {};
    float uMouse_[2] = {};
    float pressX_ = 0.0f;
    float pressY_ = 0.0f;
    bool wasHeld_ = false;
    bool everPressed_ = false;
};

} // namespace tovrel
