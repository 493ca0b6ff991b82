#pragma once

#include <windows.h>

namespace tovrel {

// Frames shown per second of real time, counted over periods of about a second, for a person to
// read (the title, the status overlay); the shaders' iFrameRate comes from the frame timer.
class FrameRateMeter {
public:
    // Counts a frame shown at `now` (GetTickCount); true when a period ended with it and rate()
    // is new.
    bool frameShown(DWORD now)
    {
        ++frames;
        if (!started) {
            started = true;
            periodStart = now;
            frames = 0;
            return false;
        }
        const DWORD elapsed = now - periodStart;
        if (elapsed < period)
            return false;
        rate_ = static_cast<float>(frames * 1000.0 / elapsed);
        frames = 0;
        periodStart = now;
        return true;
    }
    // Frames per second over the last whole period; 0 before the first.
    float rate() const { return rate_; }

private:
    static const DWORD period = 1000;
    bool started = false;
    DWORD periodStart = 0;
    int frames = 0;
    float rate_ = 0.0f;
};

} // namespace tovrel
