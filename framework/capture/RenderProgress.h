#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tovrel {

// What a render says of how far it has come, through `report`: the frame, the share done, the
// frames per second and the time left,
//     frame 120 of 600 (20%), 45.3 frames per second, 11 s left
// on a console (`inPlace`) as one line rewritten in place a few times a second; elsewhere (a
// pipe, a file) as a line every second or so. The last line says how many frames were written
// and where.
class RenderProgress {
public:
    RenderProgress(int frames, bool inPlace, std::function<void(const std::string& text)> report);

    // `done` frames are drawn and handed over.
    void update(int done);
    // The last line: "600 frames written to WHERE, 45.3 frames per second".
    void finish(int done, const std::string& where);
    // Ends the line being rewritten, so that a message can follow on a line of its own.
    void interrupt();

private:
    double seconds() const;
    std::string line(int done, double elapsed) const;
    // Rewrites the line in place, or writes it on a line of its own.
    void show(const std::string& text);

    const int frames;
    const bool inPlace;
    const std::function<void(const std::string&)> report;
    LARGE_INTEGER start;
    double shownAt = 0.0;
    std::size_t shownLength = 0;
};

} // namespace tovrel
