/*
 * Turns a count of finished frames into throttled progress text with a rate and an estimate of the
 * time left. Updates that come too soon are dropped, while the closing line is shown regardless.
 * In place, the length of the text on screen is remembered between calls, both to blank leftovers
 * and to know whether a line is still open.
 */
#include "capture/RenderProgress.h"

#include <cstdio>
#include <utility>

namespace tovrel {

namespace {

// How often the line is shown: rewriting a console's line costs little, a log's lines do not.
const double inPlaceInterval = 0.2;
const double lineInterval = 1.0;

double framesPerSecond(int done, double elapsed)
{
    return elapsed > 0.0 ? done / elapsed : 0.0;
}

std::string timeLeft(double seconds)
{
    // Rounding before the split keeps seconds below 60: 59.6 becomes 60 and reads "1 min 0 s
    // left".
    const long whole = static_cast<long>(seconds + 0.5);
    char text[48];
    if (whole < 60)
        std::snprintf(text, sizeof text, "%ld s left", whole);
    else
        std::snprintf(text, sizeof text, "%ld min %ld s left", whole / 60, whole % 60);
    return text;
}

} // namespace

RenderProgress::RenderProgress(int frameCount, bool rewrite, std::function<void(const std::string&)> reporter)
    : frames(frameCount),
      inPlace(rewrite),
      report(std::move(reporter))
{
    QueryPerformanceCounter(&start);
}

void RenderProgress::update(int done)
{
    const double elapsed = seconds();
    // shownAt starts at 0, so the first line also waits a full interval after construction.
    if (elapsed - shownAt < (inPlace ? inPlaceInterval : lineInterval))
        return;
    shownAt = elapsed;
    show(line(done, elapsed));
}

void RenderProgress::finish(int done, const std::string& where)
{
    char rate[48];
    std::snprintf(rate, sizeof rate, ", %.1f frames per second", framesPerSecond(done, seconds()));
    show(std::to_string(done) + (done == 1 ? " frame" : " frames") + " written to " + where + rate);
    interrupt();
}

void RenderProgress::interrupt()
{
    // Stays silent when no line is open, so a call after finish() adds no empty line.
    if (inPlace && shownLength > 0)
        report("\n");
    shownLength = 0;
}

double RenderProgress::seconds() const
{
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string RenderProgress::line(int done, double elapsed) const
{
    const double rate = framesPerSecond(done, elapsed);
    char text[128];
    std::snprintf(text, sizeof text, "frame %d of %d (%d%%), %.1f frames per second, ", done, frames,
                  static_cast<int>(100.0 * done / frames), rate);
    // With 120 of 600 frames done at 45.3 a second, 480 / 45.3 is about 10.6, shown as 11 s.
    // Before the first frame is done the rate is 0, and the check avoids dividing by it.
    return text + timeLeft(rate > 0.0 ? (frames - done) / rate : 0.0);
}

void RenderProgress::show(const std::string& text)
{
    if (!inPlace) {
        report(text + "\n");
        return;
    }
    // The rest of a longer line before is blanked.
    const std::size_t blank = shownLength > text.size() ? shownLength - text.size() : 0;
    report("\r" + text + std::string(blank, ' '));
    // The padding is left out of the length, as those columns are already blank: 50 characters
    // after 55 add 5 spaces but store 50.
    shownLength = text.size();
}

} // namespace tovrel
