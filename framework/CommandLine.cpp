/*
 * Turns the argument strings into a CommandLine and builds the usage text. parseCommandLine works
 * in two stages: a loop over argv stores flags, paths and raw option values, then the checks after
 * it convert those values and judge which may stand together, wherever they stood on the command
 * line. The checks keep a fixed order, because later ones ask result.rendering() and
 * result.playsOwnShaders(), which depend on fields that earlier ones fill. The number parsers at
 * the top only return false on bad input, and parseCommandLine words the message. The first
 * mistake found ends the parse.
 */
#include "CommandLine.h"

#include "project/ProjectFile.h"

#include <cstdlib>
#include <cstring>

namespace tovrel {

namespace {

// Larger frame counts or sizes than these are no use to anyone and would overflow the arithmetic
// that follows; the driver's own limits are checked once there is a context.
const long maxFrames = 100000000;
const long maxSide = 1 << 20;
// Either part of a rate N/D; the rate itself lies between these.
const long maxRatePart = 1000000;
// Whole frames per second, both ends allowed. fastestRate also bounds the digits that
// parseDecimalRate takes in.
const int slowestRate = 1;
const int fastestRate = 1000;
// A decimal rate: at most this many places after the point, and the largest denominator of the
// fraction it becomes (1001, so that NTSC's 30000/1001 can be reached).
const std::size_t maxDecimalPlaces = 9;
// Ten to the power of maxDecimalPlaces, so the two change together. 1000.000000000, the fastest
// rate with all its places, reads as the integer 10^12, which is fastestRate * maxDecimalScale.
const long long maxDecimalScale = 1000000000;
const long long maxDecimalDenominator = 1001;

// A positive whole number of decimal digits alone, no sign, no more than `limit`.
bool parseCount(const char* text, long limit, int& value)
{
    if (*text == '\0')
        return false;
    long result = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        result = result * 10 + (*c - '0');
        // Testing after each digit keeps the next multiplication from overflowing: long has 32
        // bits on Windows, and from a result of at most 100,000,000 (maxFrames) one more digit
        // reaches at most 1,000,000,009.
        if (result > limit)
            return false;
    }
    // Refuses 0 and 000. Leading zeros before other digits pass, so 007 is 7.
    if (result == 0)
        return false;
    value = static_cast<int>(result);
    return true;
}

// WIDTHxHEIGHT, each a positive whole number; the x in either case.
bool parseSize(const char* text, int& width, int& height)
{
    const char* x = std::strpbrk(text, "xX");
    if (x == nullptr)
        return false;
    // Splits at the first x. A second one stays in the height's text and is refused there as a
    // non-digit, so 640x480x2 fails. The width is stored before the height is read, so it may have
    // changed even when the result is false.
    const std::string left(text, x);
    return parseCount(left.c_str(), maxSide, width) && parseCount(x + 1, maxSide, height);
}

// 0 to 3 for --channel0 to --channel3, else -1.
int channelOption(const char* argument)
{
    // The order of the tests matters: argument[9] is read only once nine characters have matched,
    // and argument[10] only once argument[9] is a digit, so a shorter argument is not read past
    // its end.
    if (std::strncmp(argument, "--channel", 9) != 0 || argument[9] < '0' || argument[9] > '3' || argument[10] != '\0')
        return -1;
    return argument[9] - '0';
}

// Cross-multiplies instead of dividing, so nothing is rounded: 30000/1001 is tested as 30000 >=
// 1001 and 30000 <= 1,001,000. Needs rate.seconds to be positive.
bool rateInRange(const FrameRate& rate)
{
    const long long frameCount = rate.frames;
    const long long seconds = rate.seconds;
    return frameCount >= slowestRate * seconds && frameCount <= fastestRate * seconds;
}

// A decimal, digits with one point among them (29.97, 30., .5), as the nearest N/D with D at most
// maxDecimalDenominator. The decimal is read exactly, as whole / 10^places, so that "29.97" is
// 2997/100 and never a float's neighbour of it.
bool parseDecimalRate(const char* text, FrameRate& rate)
{
    // Not null, because parseFrameRate comes here only after finding a point. A second point lands
    // in `fraction` and is refused as a non-digit.
    const char* point = std::strchr(text, '.');
    const std::string whole(text, point);
    const std::string fraction(point + 1);
    if ((whole.empty() && fraction.empty()) || fraction.size() > maxDecimalPlaces ||
        whole.find_first_not_of("0123456789") != std::string::npos ||
        fraction.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long long value = 0; // the decimal times `scale`
    long long scale = 1;
    // The digits on both sides of the point are read as one integer: 29.97 gives value 2997, and
    // its two places give scale 100.
    for (const char c : whole + fraction) {
        value = value * 10 + (c - '0');
        // As scale is at most 10^9, a larger value lies above 1000 frames per second however many
        // places it has. The bound also keeps 2 * value * d, about 2 * 10^15 at most, within 64
        // bits.
        if (value > fastestRate * maxDecimalScale)
            return false;
    }
    for (std::size_t i = 0; i < fraction.size(); ++i)
        scale *= 10;
    // For each D, N = round(value * D / scale); the error |value * D - N * scale| / (scale * D) is
    // compared across denominators without division.
    long long bestError = -1;
    for (long long d = 1; d <= maxDecimalDenominator; ++d) {
        // Adding half the divisor before the integer division rounds to the nearest, halves
        // upwards. For 2997/100, d = 1 gives 6094 / 200 = 30 with an error of 3, and d = 100 gives
        // 599500 / 200 = 2997 with an error of 0.
        const long long n = (2 * value * d + scale) / (2 * scale);
        const long long error = std::llabs(value * d - n * scale);
        // The factor `scale` is common to both sides and left out. The strict comparison keeps the
        // smallest d among equal errors, so 2.50 becomes 5/2 and not 10/4. On the first pass
        // bestError < 0 decides alone, before rate.seconds is read.
        if (bestError < 0 || error * rate.seconds < bestError * d) {
            bestError = error;
            rate.frames = static_cast<int>(n);
            rate.seconds = static_cast<int>(d);
        }
    }
    // The fraction is judged, not the decimal as typed: the nearest fraction to 0.9999 is 1/1,
    // which passes, while 0.0 gives no frames and fails.
    return rate.frames > 0 && rateInRange(rate);
}

std::string quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

// --unpack PROJECT FOLDER, and nothing that runs a shader.
bool unpackPaths(const char* const* paths, int pathCount, bool overwrite, CommandLine& result, std::string& error)
{
    // The count is tested first because unused entries of `paths` are null. An empty folder is
    // refused because unpacking() takes an empty unpackFolder to mean that nothing is to be
    // unpacked.
    if (pathCount != 2 || !isProjectPath(paths[0]) || *paths[1] == '\0') {
        error = "--unpack takes a project (a .json file) and a folder";
        return false;
    }
    for (int channel = 0; channel < 4; ++channel) {
        if (!result.channels[channel].empty()) {
            error = "--channel" + std::to_string(channel) + " goes with a fragment shader, not with --unpack";
            return false;
        }
    }
    // parseCommandLine has stored renderFrames before it calls this, so the clash is found
    // whichever option came first.
    if (result.rendering()) {
        error = "--render and --unpack go separately";
        return false;
    }
    // Stored only after the checks have passed, so unpacking() stays false after a refusal.
    result.project = paths[0];
    result.unpackFolder = paths[1];
    result.overwrite = overwrite;
    return true;
}

} // namespace

// A point anywhere selects the decimal form, so a mix such as 29.97/1 is refused there for its
// slash. After a false return `rate` may hold part of the refused text.
bool parseFrameRate(const char* text, FrameRate& rate)
{
    rate = FrameRate();
    if (std::strchr(text, '.') != nullptr)
        return parseDecimalRate(text, rate);
    const char* slash = std::strchr(text, '/');
    // 30000/1001 is split into 30000 and 1001. 30/ and /2 fail because parseCount refuses an empty
    // text, and a rate without a slash keeps the denominator 1 set below.
    const std::string frames = slash == nullptr ? std::string(text) : std::string(text, slash);
    rate.seconds = 1;
    if (!parseCount(frames.c_str(), maxRatePart, rate.frames) ||
        (slash != nullptr && !parseCount(slash + 1, maxRatePart, rate.seconds)))
        return false;
    return rateInRange(rate);
}

// `error` is written only when the result is false, and `result` is then half filled and not for
// use. argv needs to stay valid only during the call, as the fields of CommandLine hold copies.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& result, std::string& error)
{
    result = CommandLine();
    const char* paths[2] = {};
    int pathCount = 0;
    // Null means that the option was not given; the checks after the loop tell this apart from an
    // empty value.
    const char* renderCount = nullptr;
    const char* size = nullptr;
    const char* folder = nullptr;
    const char* rate = nullptr;
    const char* windowSize = nullptr;
    const char* sound = nullptr;
    const char* audio = nullptr;
    bool overwrite = false;
    bool unpack = false;
    bool optionsEnded = false;

    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The usage as Windows programs give it, asked for before any path is taken.
        if (!optionsEnded && (std::strcmp(argument, "/?") == 0 || std::strcmp(argument, "/help") == 0)) {
            // The loop goes on, so a mistake elsewhere on the line still returns false, and
            // WinMain then prints the error and not the usage.
            result.help = true;
            continue;
        }
        // After "--" even an argument that begins with '-' is a path, as is "/?". An empty
        // argument counts as a path, too.
        if (optionsEnded || argument[0] != '-') {
            if (pathCount == 2) {
                // `unpack` is set only if --unpack came before this argument, so the wording
                // depends on the order although the refusal does not.
                error = unpack ? "too many paths at " + quoted(argument) + ": --unpack takes a project and a folder"
                               : "too many shader files at " + quoted(argument) +
                                     ": give the fragment shader, or the vertex and the fragment shader";
                return false;
            }
            paths[pathCount++] = argument;
            continue;
        }
        if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            result.help = true;
            continue;
        }
        if (std::strcmp(argument, "--version") == 0) {
            result.version = true;
            continue;
        }
        if (std::strcmp(argument, "--unpack") == 0) {
            unpack = true;
            continue;
        }
        if (std::strcmp(argument, "--media") == 0 || channelOption(argument) >= 0) {
            if (i + 1 == argc) {
                error = std::string(argument) + " needs a value";
                return false;
            }
            // The next argument is taken as it stands, even if it looks like an option: --channel0
            // --mute makes "--mute" the source.
            const char* given = argv[++i];
            const int channel = channelOption(argument);
            if (channel < 0) {
                // A negative channel can only mean --media here. Repeats are appended, which keeps
                // the folders in the order given.
                result.mediaFolders.push_back(given);
            } else if (!result.channels[channel].empty()) {
                error = std::string(argument) + " is given twice";
                return false;
            } else if (*given == '\0') {
                // An empty source would look like a channel not given, both to the test for a
                // repeat above and to the later checks that ask whether a channel is empty.
                error = std::string(argument) + " needs a file, \"cube:FILE\", \"keyboard\" or \"mic\"";
                return false;
            } else {
                result.channels[channel] = given;
            }
            continue;
        }
        if (std::strcmp(argument, "--overwrite") == 0) {
            overwrite = true;
            continue;
        }
        if (std::strcmp(argument, "--pause-inactive") == 0) {
            result.pauseInactive = true;
            continue;
        }
        if (std::strcmp(argument, "--mute") == 0) {
            result.mute = true;
            continue;
        }
        // Options with one value share the code below: the chain picks the variable that receives
        // the next argument, unconverted. A value may begin with '-', which --out - relies on.
        // When such an option is repeated the last one counts, unlike --channelN. A new option of
        // this kind needs a variable, a branch here and a check after the loop.
        const char** value = std::strcmp(argument, "--render") == 0 ? &renderCount
                             : std::strcmp(argument, "--size") == 0 ? &size
                             : std::strcmp(argument, "--out") == 0  ? &folder
                             : std::strcmp(argument, "--fps") == 0  ? &rate
                             : std::strcmp(argument, "--window") == 0 ? &windowSize
                             : std::strcmp(argument, "--sound") == 0 ? &sound
                             : std::strcmp(argument, "--audio") == 0 ? &audio
                                                                    : nullptr;
        if (value == nullptr) {
            error = "unknown option " + quoted(argument);
            return false;
        }
        if (i + 1 == argc) {
            error = std::string(argument) + " needs a value";
            return false;
        }
        *value = argv[++i];
    }

    if (audio != nullptr && std::strcmp(audio, "wasapi") != 0 && std::strcmp(audio, "waveout") != 0) {
        error = "--audio takes wasapi or waveout, not " + quoted(audio);
        return false;
    }
    // Without --audio this is false, which means WASAPI.
    result.waveOut = audio != nullptr && std::strcmp(audio, "waveout") == 0;

    if (renderCount != nullptr) {
        // Success leaves renderFrames at 1 or more, and from here on result.rendering() is true.
        // The --unpack and --window checks below depend on that.
        if (!parseCount(renderCount, maxFrames, result.renderFrames)) {
            error = "--render takes a positive whole number of frames, not " + quoted(renderCount);
            return false;
        }
        if (size == nullptr || folder == nullptr) {
            error = "--render needs --size WIDTHxHEIGHT and --out FOLDER";
            return false;
        }
        if (!parseSize(size, result.renderWidth, result.renderHeight)) {
            error = "--size takes WIDTHxHEIGHT, two positive whole numbers, not " + quoted(size);
            return false;
        }
        if (*folder == '\0') {
            error = "--out needs a folder";
            return false;
        }
        result.renderFolder = folder;
        // "-" stands for standard output, where there are no earlier files to replace.
        if (overwrite && result.renderFolder == "-") {
            error = "--overwrite goes with an output folder, not with --out - (standard output)";
            return false;
        }
        result.overwrite = overwrite;
        // Without --fps, renderRate keeps the default that CommandLine gives it.
        if (rate != nullptr && !parseFrameRate(rate, result.renderRate)) {
            error = "--fps takes frames per second from 1 to 1000, N, N/D (30000/1001) or a decimal (29.97), not " +
                    quoted(rate);
            return false;
        }
        // An empty name is refused because an empty soundFile means that no sound is to be
        // written.
        if (sound != nullptr && *sound == '\0') {
            error = "--sound needs a file";
            return false;
        }
        result.soundFile = sound != nullptr ? sound : "";
    } else if (size != nullptr || folder != nullptr || (overwrite && !unpack) || rate != nullptr ||
               sound != nullptr) {
        // Names the first of the stray options in this order, not in the order typed. The last
        // branch is taken for --fps without a test, so an option added to the condition above
        // needs a branch here as well, or it would be reported as --fps. --overwrite is let
        // through with --unpack, which uses it too.
        error = std::string(size != nullptr                ? "--size"
                            : folder != nullptr            ? "--out"
                            : (overwrite && !unpack)       ? "--overwrite"
                            : sound != nullptr             ? "--sound"
                                                           : "--fps") +
                " goes with --render";
        return false;
    }

    // Comes after the render checks, whose outcome unpackPaths asks for, and before the shader
    // paths are sorted out, because here the second path is a folder and not a fragment shader.
    if (unpack)
        return unpackPaths(paths, pathCount, overwrite, result, error);

    // The last path is the one in the fragment shader's place, so that is where a project is
    // looked for. The count is tested first to keep the index from being -1.
    if (pathCount > 0 && isProjectPath(paths[pathCount - 1])) {
        if (pathCount == 2) {
            error = "a project brings its own shaders: give " + quoted(paths[1]) + " without the vertex shader " +
                    quoted(paths[0]);
            return false;
        }
        result.project = paths[0];
        // A project names the inputs of its own passes, so a source from the command line would
        // have no place to go.
        for (int channel = 0; channel < 4; ++channel) {
            if (!result.channels[channel].empty()) {
                error = "--channel" + std::to_string(channel) + " goes with a fragment shader: the project " +
                        quoted(paths[0]) + " names what its passes read";
                return false;
            }
        }
    } else if (pathCount == 1) {
        // vertexShader stays empty, which selects the built-in one.
        result.fragmentShader = paths[0];
    } else if (pathCount == 2) {
        result.vertexShader = paths[0];
        result.fragmentShader = paths[1];
    }

    if (windowSize != nullptr) {
        // Both this test and the next read fields stored above, so the block has to stay below the
        // render and path checks.
        if (result.rendering()) {
            error = "--window goes with the window, not with --render (whose frames take --size)";
            return false;
        }
        if (!result.playsOwnShaders()) {
            error = "--window goes with a shader or project of yours: the program's own window keeps its size";
            return false;
        }
        // Each side is held to maxSide, as for --size. windowWidth and windowHeight stay 0 without
        // --window, which leaves the start size to the window's own code.
        if (!parseSize(windowSize, result.windowWidth, result.windowHeight)) {
            error = "--window takes WIDTHxHEIGHT, two positive whole numbers, not " + quoted(windowSize);
            return false;
        }
    }
    return true;
}

// Joins a first line with the program's name, the options, the caller's keys and the shader
// inputs. Neither pointer may be null. The option texts are written by hand, so a change to the
// parser, its limits or its defaults has to be made here as well.
std::string commandLineUsage(const char* programName, const char* keys)
{
    std::string usage = std::string("Usage: ") + programName + " [OPTIONS] [[VERTEX] FRAGMENT]\n";
    usage += R"(
Runs the fragment shader over the whole window. Without paths, the program's own shaders; with
one, that fragment shader and a built-in vertex shader; with two, the vertex and the fragment
shader. Paths are relative to the working directory. A vertex shader gets the quad's corners, -1
to 1, in the input vec2 PositionNDC (one without it must place them itself, from gl_VertexID). A
fragment shader without a #version may be written for the web playgrounds: one with
mainImage(out vec4, in vec2) and no main, or one in the WebGL 1 form (gl_FragColor, texture2D,
varying). A FRAGMENT path ending in .json is a playground project (a JSON export of its passes:
Buffer A to D, Common, Cube A, Image, Sound), given without a VERTEX; its Sound pass,
vec2 mainSound(int samp, float time), plays through the default audio device. Saving a shader,
a project, a pass file or a texture while the program runs reloads it; a .json, .frag or .glsl
file dropped on the window plays instead. A shader or project of yours plays in a window titled
after its file, with program time and the frame rate, that may be resized and maximised.

Options:
  --help, -h, /?, /help   this text
  --version               the program's version
  --render FRAMES         draw FRAMES frames offscreen into PNG files, showing no window
  --size WIDTHxHEIGHT     the size of the rendered frames (with --render)
  --out FOLDER            where FOLDER\frame-00000.png and on go (with --render); a folder
                          that holds frame-*.png files already is refused
  --out -                 raw RGB24 frames, top row first, to standard output instead: pipe
                          them into ffmpeg -f rawvideo -pixel_format rgb24 ... -i -
                          ... -pix_fmt yuv420p out.mp4 (a video that every player plays)
  --overwrite             remove the frame-*.png files in FOLDER first (with --render), or
                          replace the files of an earlier --unpack
  --fps N, --fps N/D      frames per second of program time (with --render): frame n shows
                          n x D/N s; 60 unless given, 30000/1001 for NTSC, from 1 to 1000; a
                          decimal (29.97) is the nearest N/D with D up to 1001 (2997/100)
  --unpack PROJECT FOLDER write each pass of the project into a file of its own in FOLDER
                          (image.glsl, bufferA.glsl to bufferD.glsl, common.glsl, cubeA.glsl,
                          sound.glsl) and a project of the same name that reads them; a
                          FOLDER that holds such files already is refused without --overwrite
  --sound FILE.wav        also write the sound of the rendered span (with --render): 16-bit
                          stereo PCM at 44,100 Hz, silence for a project without a sound pass;
                          ffmpeg ... -i - -i FILE.wav out.mp4 muxes it with the frames
  --mute                  start with the sound muted (Ctrl+M mutes and unmutes)
  --audio wasapi|waveout  how the window's sound reaches the default device: WASAPI (the
                          default), or waveOut for a system where WASAPI misbehaves
  --channel0 SOURCE       what iChannel0 of a fragment shader reads (--channel1 to --channel3
                          likewise; a project names its own): an image file (PNG, JPEG, BMP,
                          GIF; mipmapped, repeated, flipped so its bottom row is at y 0),
                          cube:FILE for a cube map by its first face FILE (FILE_1 to FILE_5
                          beside it; mipmapped, clamped, unflipped), a .bin file for a volume
                          (linear, repeated), keyboard, a video file (.mp4, .m4v, .mov,
                          .webm, .mkv, .ogv, .avi, .wmv; linear, clamped, flipped; looping,
                          silent), webcam (the default camera; never with --render), a .mp3 or
                          .ogg file for music (the 512x2 texture of its spectrum and waveform,
                          heard looping), or mic (the recording device, as that texture)
  --window WIDTHxHEIGHT   the window's client size at start (with a shader or project)
  --pause-inactive        stand still while the window is inactive, as the program's own
                          shaders do (a shader or project of yours goes on drawing beside
                          the window that has the focus, and waits while minimised)
  --media DIR             look for the playgrounds' media files (/media/a/NAME) in DIR first;
                          may repeat; then media\ beside the project and Content\Media\
  --                      the arguments that follow are paths

Keys:
)";
    // The text that follows opens with a line break, so `keys` need not end with one.
    usage += keys;
    usage += R"(
Inputs a shader may declare (uniforms):
  vec3  iResolution   the drawn area in pixels (width, height, 1)
  float iTime         program time in seconds
  float iTimeDelta    program time since the previous frame
  int   iFrame        frames drawn before this one
  vec4  iMouse        xy: the cursor while the left button is held; zw: where it was pressed
  vec4  iDate         year, month (0 to 11), day, seconds since midnight
  float iFrameRate    frames per second
  vec2  u_resolution  iResolution.xy
  float u_time        iTime
  vec2  u_mouse       the cursor, button or not
In the mainImage form and in a project's passes, also:
  sampler2D iChannel0 to iChannel3   what each channel reads (samplerCube for a cube map,
                      sampler3D for a volume; an empty channel reads 0, 0, 0, 1)
  vec3  iChannelResolution[4]  each channel's size in texels
  float iChannelTime[4]        a video's play position in seconds, else 0
  float iSampleRate            44100
A project's Sound pass gets, in place of the picture's inputs:
  float iTimeOffset, int iSampleOffset   where the block of 512 x 512 samples being made starts
  vec4  iDate (0, 0, 0, iTimeOffset), float iSampleRate, iChannelResolution[4], iChannelTime[4]
  and iChannel0 to iChannel3 for its texture, cube map and volume inputs
)";
    return usage;
}

} // namespace tovrel
