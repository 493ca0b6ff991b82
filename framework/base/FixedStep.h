#pragma once

namespace tovrel {

// Length of one fixed update step: the 32-bit float nearest to 1/60 s.
constexpr float updateStep = 1.0f / 60.0f;
// The most time one pass may feed into update steps: four steps. Frames slower than that make
// the program's time run slower than real time instead of piling up steps.
constexpr float maxAccumulatedTime = updateStep * 4.0f;

// Adds a frame's time to the time not yet consumed by update steps, capped.
inline float accumulateFrameTime(float accumulated, float frame)
{
    const float sum = frame + accumulated;
    return sum > maxAccumulatedTime ? maxAccumulatedTime : sum;
}

// Consumes one update step when strictly more than one step is held; false when none is due.
inline bool takeUpdateStep(float& accumulated)
{
    if (!(accumulated > updateStep))
        return false;
    accumulated -= updateStep;
    return true;
}

} // namespace tovrel
