#pragma once

#include "base/FrameRate.h"

#include <string>
#include <vector>

namespace tovrel {

// What the command line asks for. One grammar for every mode:
//     PROGRAM [OPTIONS] [[VERTEX] FRAGMENT]
// One path is the fragment shader, two are the vertex and the fragment shader. An argument that
// begins with '-' is an option, and "--" ends the options.
struct CommandLine {
    bool help = false;
    // Empty when not given: the program's own shaders (no paths), or the built-in vertex shader
    // (a fragment shader alone).
    std::string vertexShader;
    std::string fragmentShader;
    // A FRAGMENT path ending in ".json": a playground project, which brings all its shaders.
    // fragmentShader is empty then.
    std::string project;

    // --render FRAMES --size WIDTHxHEIGHT --out FOLDER: draw that many frames offscreen into PNG
    // files instead of showing the window; "--out -" writes raw frames to standard output.
    // renderFrames is 0 when not rendering.
    int renderFrames = 0;
    int renderWidth = 0;
    int renderHeight = 0;
    std::string renderFolder;
    // --overwrite (with --render): the frames of an earlier render in the folder are removed first
    // instead of the folder being refused.
    bool renderOverwrite = false;
    // --fps N or --fps N/D (with --render): the rate that program time advances by per frame.
    FrameRate renderRate;
    // --sound FILE (with --render): the sound of the rendered frames' span as a WAV file; empty
    // when not given.
    std::string soundFile;
    // --mute: the sound starts muted.
    bool mute = false;

    // --channel0 SOURCE to --channel3 SOURCE: what a fragment shader alone reads on iChannel0 to
    // iChannel3 (channels/CommandLineChannel.h); empty when not given.
    std::string channels[4];
    // --media DIR, which may repeat: where the web playgrounds' media files are looked for first,
    // in the order given.
    std::vector<std::string> mediaFolders;

    bool rendering() const { return renderFrames > 0; }
};

// Parses the arguments after the program's name (argv[1] on). False, with a one-line message in
// `error`, for an unknown option, an option without its value, a third path, and render options
// that are malformed or incomplete (--sound without --render among them), a vertex shader or a --channelN given with a project, and the
// same --channelN given twice.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& result, std::string& error);

// The usage: the grammar and options, then `keys` (the program's keys, a line each), then the
// inputs that shaders may declare.
std::string commandLineUsage(const char* programName, const char* keys);

} // namespace tovrel
