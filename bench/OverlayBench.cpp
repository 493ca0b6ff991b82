// What the status overlay costs a frame: a light shader over 1280x720 with the overlay shown (its
// status and a failure of six lines), hidden, and not there at all, in the same run, alternating:
//     OverlayBench.exe [ROUNDS [FRAMES]]
// Each frame is timed between two glFinish. Prints each round's frame times and ratios against the
// frame without the overlay, and their medians.

#include "BenchContext.h"
#include "StatusOverlay.h"
#include "gl/Framebuffer.h"
#include "gl/FullScreenQuad.h"
#include "shaders/GLSLProgram.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

// The fragment shader has this size written into its text, so both must change together.
const int width = 1280;
const int height = 720;

const char* const vertexShader = "#version 130\nin vec2 PositionNDC;\nvoid main() { gl_Position = vec4(PositionNDC, 0.0, 1.0); }\n";
const char* const fragmentShader =
    "#version 130\nuniform float t;\nout vec4 colour;\n"
    "void main() { vec2 uv = gl_FragCoord.xy / vec2(1280.0, 720.0); colour = vec4(uv, 0.5 + 0.5 * sin(t + uv.x * 6.0), 1.0); }\n";

// Its length matters: the text is part of what the shown overlay has to draw.
const char* const failure = "shader.json: Buffer A(12): syntax error, unexpected '}', expecting ',' or ';'\n"
                            "0:1012(34): error: syntax error, unexpected '}', expecting ',' or ';'\n"
                            "   12 |     vec3 colour = vec3(0.5)\n"
                            "   13 | }\n"
                            "Still drawing with the last good program.\n"
                            "Buffer B: channel 1: music input not played\n";

// Sorts a copy, so the caller's rounds keep their order. Of 15 values it takes the one at 7, of an
// even number the upper of the middle two. There must be at least one.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The values index the overlays and the times. none is the baseline and must stay first, since the
// summary loops from hidden upwards.
enum Mode { none, hidden, shown, modeCount };
const char* const modeNames[modeCount] = {"without the overlay", "hidden", "shown"};

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and the lower limit of 1 keeps the medians and the
    // division by frames defined.
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
    const int frames = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 500;
    try {
        // Must come before all the OpenGL objects below, which need its context to be current.
        BenchContext context("OverlayBench");
        std::string error;
        Framebuffer picture;
        if (!picture.create(width, height, 0, error))
            throw std::runtime_error(error);
        GLSLProgram program;
        if (!program.compileSource("vertex", vertexShader, GL_VERTEX_SHADER) ||
            !program.compileSource("fragment", fragmentShader, GL_FRAGMENT_SHADER) || !program.link())
            throw std::runtime_error(program.errorText());
        FullScreenQuad quad;
        // The attribute's location is known only once the program is linked.
        quad.create(static_cast<GLuint>(program.attribLocation("PositionNDC")));
        const GLint timeLocation = glGetUniformLocation(program.handle(), "t");
        // One for each mode, so that the state of one doesn't reach another; that of none is never
        // drawn.
        StatusOverlay overlays[modeCount];
        for (StatusOverlay& overlay : overlays)
            overlay.setProblem(failure, false);
        // Only this overlay is toggled, and hidden is drawn without it, so the two differ in
        // nothing else.
        overlays[shown].toggle();
        // The overlay's program is made at its first showing, which is not measured.
        const StatusOverlay::Status first = {0.0f, 0, 60.0f, 0.0166f, width, height, "paused"};
        overlays[shown].draw(first, width, height);

        std::vector<double> times[modeCount];
        std::vector<double> ratios[modeCount];
        // Runs on through all modes and rounds, so the shader's time never jumps back.
        int frame = 0;
        for (int round = 0; round < rounds; ++round) {
            double roundTimes[modeCount] = {};
            // Each round starts with another of the modes, so that none always follows another.
            for (int step = 0; step < modeCount; ++step) {
                // Round 0 goes none, hidden, shown; round 1 hidden, shown, none; round 2 shown,
                // none, hidden.
                const int mode = (round + step) % modeCount;
                // Waits for what the mode before left to the GPU, which would otherwise fall into
                // this mode's time.
                glFinish();
                const double start = benchSeconds();
                for (int n = 0; n < frames; ++n, ++frame) {
                    picture.bind();
                    glUseProgram(program.handle());
                    glUniform1f(timeLocation, static_cast<float>(frame) / 60.0f);
                    quad.draw();
                    if (mode != none) {
                        // The time and frame number change with every frame, as in a running
                        // program, so the overlay can't be given the same status twice.
                        const StatusOverlay::Status status = {frame / 60.0f, frame, 60.0f, 0.0166f, width, height,
                                                              "paused"};
                        overlays[mode].draw(status, width, height);
                    }
                    // Inside the timed loop, so that each frame is paid for in full before the
                    // next one starts.
                    glFinish();
                }
                // Seconds per frame: 500 frames in 0.25 s give 0.0005, printed as 0.500 ms.
                roundTimes[mode] = (benchSeconds() - start) / frames;
                times[mode].push_back(roundTimes[mode]);
            }
            // Waits until all modes are timed, because the baseline may come last in a round. Its
            // own ratio is 1.
            for (int mode = 0; mode < modeCount; ++mode)
                ratios[mode].push_back(roundTimes[mode] / roundTimes[none]);
            std::printf("round %d: %.3f ms without the overlay, %.3f ms hidden (%.4f), %.3f ms shown (%.4f)\n", round + 1,
                        roundTimes[none] * 1000.0, roundTimes[hidden] * 1000.0, ratios[hidden].back(),
                        roundTimes[shown] * 1000.0, ratios[shown].back());
        }
        // The ratio is the median of the rounds' ratios, not the ratio of the two medians printed
        // beside it, so a machine that slows down between rounds affects it less.
        for (int mode = hidden; mode < modeCount; ++mode)
            std::printf("overlay %s: frame time %.3f ms against %.3f ms without it, ratio median of %d: %.4f\n",
                        modeNames[mode], median(times[mode]) * 1000.0, median(times[none]) * 1000.0, rounds,
                        median(ratios[mode]));
        // Released by hand while the context still exists; it ends with the try block.
        for (StatusOverlay& overlay : overlays)
            overlay.release();
        quad.release();
        program.release();
        picture.release();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
