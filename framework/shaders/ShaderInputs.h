#pragma once

#include "PlaygroundMouse.h"
#include "base/FrameRate.h"
#include "base/ProgramClock.h"
#include "gl/GLFunctions.h"

#include <string>

namespace tovrel {

// The inputs that the web playgrounds give their shaders, for one frame.
struct ShaderInputValues {
    float resolution[3] = {}; // iResolution: width, height in pixels, 1
    float time = 0.0f;        // iTime, u_time
    float timeDelta = 0.0f;   // iTimeDelta
    int frame = 0;            // iFrame
    float mouse[4] = {};      // iMouse
    float date[4] = {};       // iDate: year, month from 0, day, seconds since midnight
    float frameRate = 0.0f;   // iFrameRate
    float cursor[2] = {};     // u_mouse
};

// The inputs of the programs being drawn with: their values, made once for each frame, and set
// before each draw at the locations and in the declared types of the program
// (ShaderInputs::Locations, looked up after each successful link). An input that a program does
// not declare has location -1 and costs nothing. One declared with another type gets its value in
// that type where the value fits (a vec2 iResolution the width and height, a float iFrame the
// count); one that cannot hold it is not set. Program time is kept here too: the owner takes a
// step of it in every update step.
class ShaderInputs {
public:
    enum Input {
        iResolution,
        iTime,
        iTimeDelta,
        iFrame,
        iMouse,
        iDate,
        iFrameRate,
        u_resolution,
        u_time,
        u_mouse,
        inputCount
    };

    // Where one program takes the inputs, and in which types.
    struct Locations {
        GLint at[inputCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        // As the program declares them.
        GLenum types[inputCount] = {};

        // Looks the inputs up in `program`, after each successful link; 0 declares none. Returns
        // the inputs that it declares with a type that cannot hold their values, a line each
        // ("iTime: declared as int, which cannot hold its float value; it is not set"); empty
        // when none.
        std::string locate(GLuint program);
        bool declares(Input input) const { return at[input] != -1; }
    };

    ProgramClock& clock() { return clock_; }

    // The inputs of a frame drawn in the window: a client area of `width` x `height`, the mouse
    // from the process-wide Mouse, and the frame timer's mean. The local date is read only when
    // `dateWanted` (a program declares iDate).
    const ShaderInputValues& nextLiveFrame(int width, int height, float averageFrameTime, bool dateWanted);
    // Those of frame `n` of a fixed sequence drawn offscreen, the same on every run: program time
    // n steps of the offscreen rate, the mouse never pressed, and a date that is only the program
    // time.
    const ShaderInputValues& nextOffscreenFrame(int n, int width, int height);
    // The frame rate of nextOffscreenFrame's sequence; 60 frames per second unless set.
    void setOffscreenRate(const FrameRate& rate) { offscreenRate_ = rate; }

    // Sets `values` in the program in use, whose inputs are at `locations`; `resolution` stands
    // for the values' iResolution when given (a pass that draws at a size of its own).
    static void apply(const Locations& locations, const ShaderInputValues& values, const float* resolution = nullptr);

private:
    ProgramClock clock_;
    PlaygroundMouse mouse_;
    ShaderInputValues values_;
    FrameRate offscreenRate_;
};

} // namespace tovrel
