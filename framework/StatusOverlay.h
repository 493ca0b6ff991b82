#pragma once

#include "TextPanel.h"

#include <string>

namespace tovrel {

// What the program knows, drawn over its picture once the frame is drawn: program time, the
// frame, the frame rate and frame time, the drawn size, the states of the title ("paused"), and
// the current failure or warning in full. toggle() shows and hides it (F1). While a build fails,
// a hidden overlay shows the failure by itself, until the next good build or the next toggle.
// Hidden, it costs a test a frame; its program and buffers are made when it first shows, so that a
// program that never shows it spends nothing on it at start-up either.
class StatusOverlay {
public:
    // What a frame shows.
    struct Status {
        float time;            // program time in seconds
        int frame;             // the frame count
        float framesPerSecond; // measured over about a second
        float frameTime;       // the mean frame time in seconds
        int width;             // the drawn size in pixels
        int height;
        std::string states;    // the title's states ("paused"), empty for none
    };

    // Needs the rendering context current.
    void release();

    void toggle();
    // The failure or warning of the programs in use, in full (empty for none), and whether it is a
    // build that failed.
    void setProblem(const std::string& problem, bool failing);
    bool visible() const { return mode != Mode::hidden; }

    // Draws over the bound framebuffer of `width` x `height` pixels, when shown; needs the
    // rendering context current. A driver that cannot build the overlay's program is reported once
    // on the error stream, and nothing is drawn.
    void draw(const Status& status, int width, int height);

private:
    enum class Mode { hidden, shown, failureAlone };

    Mode mode = Mode::hidden;
    std::string problem_;
    bool failing_ = false;
    std::string text;
    TextPanel panel;
    bool panelTried = false;
};

} // namespace tovrel
