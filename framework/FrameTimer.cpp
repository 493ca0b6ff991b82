/*
 * Gives the seconds between successive calls of frameTime, averaged so that a single long stall
 * does not show. frameTime turns the counter's advance into seconds and passes it to one shared
 * FrameTimeAverage. As each call ends the previous interval and nothing is locked, it is to be
 * called once per frame, from one thread.
 */
#include "FrameTimer.h"

#include <windows.h>

#include <cmath>

namespace tovrel {

float FrameTimeAverage::add(float elapsed)
{
    const float deviation = std::fabs(elapsed - average);
    // Written so that a deviation that is not a number is dropped, too.
    if (deviation < 1.0f) {
        for (int i = capacity - 1; i > 0; --i)
            history[i] = history[i - 1];
        history[0] = elapsed;
        if (historyCount < capacity)
            ++historyCount;
        outlierCount = 0;
    } else if (!std::isfinite(elapsed)) {
        // No duration at all: it cannot be part of a new pace either.
        outlierCount = 0;
    } else {
        // A duration a second or more off the average waits here: at 0.016 s, one frame of 3 s
        // changes nothing. Only an unbroken run of outliersForNewPace replaces the history, which
        // is newest first, hence the reversed index.
        outliers[outlierCount++] = elapsed;
        if (outlierCount == outliersForNewPace) {
            for (int i = 0; i < outliersForNewPace; ++i)
                history[i] = outliers[outliersForNewPace - 1 - i];
            historyCount = outliersForNewPace;
            outlierCount = 0;
        }
    }

    float sum = 0.0f;
    for (int i = 0; i < historyCount; ++i)
        sum += history[i];
    average = historyCount > 0 ? sum / static_cast<float>(historyCount) : 0.0f;
    return average;
}

namespace {

bool timerStarted = false;
float secondsPerCount = 0.0f;
std::int64_t lastCounterValue = 0;
FrameTimeAverage frameTimeAverage;

std::int64_t readCounter()
{
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

} // namespace

float frameTime()
{
    if (!timerStarted) {
        timerStarted = true;
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        lastCounterValue = readCounter();
        secondsPerCount = static_cast<float>(1.0L / static_cast<long double>(frequency.QuadPart));
    }

    const std::int64_t now = readCounter();
    // Subtracted as integers, because a float would round away small differences between large
    // counter values.
    const std::int64_t counts = now - lastCounterValue;
    lastCounterValue = now;
    return frameTimeAverage.add(countsToSeconds(counts, secondsPerCount));
}

} // namespace tovrel
