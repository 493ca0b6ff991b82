#pragma once

namespace tovrel {

// Frames per second as a fraction, frames / seconds: 60/1, or 30000/1001 for NTSC video.
struct FrameRate {
    int frames = 60;
    int seconds = 1;

    double perSecond() const { return static_cast<double>(frames) / seconds; }
    // The time between two frames as a shader sees it: the 32-bit float nearest to seconds /
    // frames, as the live clock's step is to 1/60.
    float step() const { return static_cast<float>(static_cast<double>(seconds) / frames); }
};

} // namespace tovrel
