#pragma once

#include "base/FixedStep.h"

#include <cstdint>

namespace tovrel {

// Program time, as shaders see it: the update steps taken since start or restart, times the
// step, not counting steps taken while paused. It stands still while the main loop waits (an
// inactive window), since no steps are taken then. Frames are counted the same way.
class ProgramClock {
public:
    // What one drawn frame sees.
    struct Frame {
        float time;  // program time in seconds
        float delta; // time since the previous frame drawn; 0 for the first and while paused
        int index;   // frames drawn before this one, not counting frames while paused
    };

    // One update step.
    void step()
    {
        if (!paused_)
            ++steps_;
    }
    void togglePause() { paused_ = !paused_; }
    // Time and frame count start again from 0; a pause goes on.
    void restart()
    {
        steps_ = 0;
        frames_ = 0;
        previousTime_ = 0.0f;
        drawnSinceRestart_ = false;
    }

    bool paused() const { return paused_; }
    float time() const { return static_cast<float>(static_cast<double>(steps_) * updateStep); }
    // The frames counted so far: the index of the next frame drawn.
    int frame() const { return frames_; }

    // Called once for every frame drawn.
    Frame nextFrame()
    {
        const float now = time();
        const Frame frame = {now, drawnSinceRestart_ ? now - previousTime_ : 0.0f, frames_};
        if (!paused_)
            ++frames_;
        previousTime_ = now;
        drawnSinceRestart_ = true;
        return frame;
    }

private:
    std::int64_t steps_ = 0;
    int frames_ = 0;
    float previousTime_ = 0.0f;
    bool drawnSinceRestart_ = false;
    bool paused_ = false;
};

} // namespace tovrel
