#pragma once

#include "base/FrameRate.h"

#include <string>
#include <vector>

namespace tovrel {

// What the command line asks for. One grammar for every mode:
//     PROGRAM [OPTIONS] [[VERTEX] FRAGMENT]
// One path is the fragment shader, two are the vertex and the fragment shader. An argument that
// begins with '-' is an option, and "--" ends the options. "/?" and "/help" ask for the usage as
// "--help" and "-h" do.
struct CommandLine {
    bool help = false;
    bool version = false;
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
    // --overwrite (with --render or --unpack): the frames of an earlier render, or the files of an
    // earlier unpacking, in the folder are replaced instead of the folder being refused.
    bool overwrite = false;
    // --fps N, N/D or a decimal (with --render): the rate that program time advances by per frame.
    FrameRate renderRate;
    // --sound FILE (with --render): the sound of the rendered frames' span as a WAV file; empty
    // when not given.
    std::string soundFile;
    // --mute: the sound starts muted.
    bool mute = false;
    // --audio waveout: the window's sound goes through waveOut instead of WASAPI ("--audio wasapi",
    // the default), for a system where WASAPI misbehaves.
    bool waveOut = false;

    // --unpack PROJECT FOLDER: write the project's passes into files of their own in FOLDER, with a
    // project that names them, instead of running it. `project` is the project then; unpackFolder
    // is empty when not unpacking.
    std::string unpackFolder;

    // --channel0 SOURCE to --channel3 SOURCE: what a fragment shader alone reads on iChannel0 to
    // iChannel3 (channels/CommandLineChannel.h); empty when not given.
    std::string channels[4];
    // --media DIR, which may repeat: where the web playgrounds' media files are looked for first,
    // in the order given.
    std::vector<std::string> mediaFolders;

    // --window WIDTHxHEIGHT (with a shader or project of the user's): the window's client size at
    // start; 0 when not given.
    int windowWidth = 0;
    int windowHeight = 0;
    // --pause-inactive: the user's shaders stand still while the window is inactive, as the
    // program's own do.
    bool pauseInactive = false;

    bool rendering() const { return renderFrames > 0; }
    bool unpacking() const { return !unpackFolder.empty(); }
    // Whether shaders of the user's are played, rather than the program's own.
    bool playsOwnShaders() const { return !fragmentShader.empty() || !project.empty(); }
};

// Parses the arguments after the program's name (argv[1] on). False, with a one-line message in
// `error`, for an unknown option, an option without its value, a third path, and render options
// that are malformed or incomplete (--sound without --render among them), a vertex shader or a
// --channelN given with a project, the same --channelN given twice, and --unpack without a project
// and a folder.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& result, std::string& error);

// The usage: the grammar and options, then `keys` (the program's keys, a line each), then the
// inputs that shaders may declare.
std::string commandLineUsage(const char* programName, const char* keys);

// A rate as --fps reads it: N, N/D (whole numbers) or a decimal such as 29.97, which becomes the
// nearest fraction N/D with D at most 1001 (the smallest D among equally near ones). False for
// anything else and for rates outside 1 to 1000 frames per second.
bool parseFrameRate(const char* text, FrameRate& rate);

} // namespace tovrel
