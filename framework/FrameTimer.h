#pragma once

#include <cstdint>

namespace tovrel {

// The mean duration of recent frames. A measurement one second or more away from the current mean
// (a pause, such as the time spent waiting while the window was inactive) is dropped, so that it
// does not disturb the result. Three dropped in a row are no pause but a new pace (a shader that
// takes a second a frame): they replace the history, and the mean follows them.
class FrameTimeAverage {
public:
    static const int capacity = 50;
    static const int outliersForNewPace = 3;

    // Takes `elapsed` seconds into the history unless it is an outlier, and returns the new mean.
    float add(float elapsed);

    float mean() const { return average; }
    int count() const { return historyCount; }

private:
    float history[capacity] = {}; // newest first
    int historyCount = 0;
    float average = 0.0f;
    // The measurements dropped since the last one taken, oldest first.
    float outliers[outliersForNewPace] = {};
    int outlierCount = 0;
};

// Converts a performance-counter difference to seconds, rounded to a 32-bit float.
inline float countsToSeconds(std::int64_t counts, float secondsPerCount)
{
    return static_cast<float>(static_cast<float>(counts) * secondsPerCount);
}

// Seconds one frame takes: the time since the previous call, averaged over the last accepted
// measurements. The first call measures only the time between its own two counter reads.
float frameTime();

} // namespace tovrel
