#pragma once

#include <string>

namespace tovrel {

// Fragment shaders written for the web playgrounds, made to run as they are. Strings only: the
// caller gives the context's shading language version.
//
// - A shader with a #version of its own is compiled unchanged.
// - One with a function mainImage and no function main gets a #version, the playground uniforms
//   and a main that calls mainImage with the pixel's coordinates.
// - One with its own main but no #version (the WebGL 1 form: gl_FragColor, texture2D, varying)
//   gets a #version and definitions that map those onto their modern forms.
// In both wrapped forms a #line directive makes the driver's error lines those of the user's file.
// A project's passes are always wrapped, by their kind (preparePassShader).
// A leading UTF-8 byte order mark, which editors on Windows write for "UTF-8 with signature", is
// dropped first: the driver takes it for code.

enum class FragmentForm { ownVersion, mainImage, webGL1 };

// Which of the forms above `source` is in. Comments are ignored, and so is a main that the
// preprocessor is sure to skip: one after #if 0, after #ifdef NAME or in the #else part of #ifndef
// NAME, where NAME is defined neither in the source nor by the prelude. Names that begin with GL_
// or __ may be the compiler's own, so they are never taken for undefined.
FragmentForm fragmentForm(const std::string& source);

// The #version for wrapped shaders on a context whose GL_SHADING_LANGUAGE_VERSION is
// `shadingLanguageVersion` ("4.50 ...", "1.30"): 330 from 3.30 on, else the newest it allows.
int preludeVersion(const char* shadingLanguageVersion);

enum class ChannelSamplerType;

// The source to compile for the fragment shader `source`, wrapped for `version` as above. A
// mainImage shader gets iChannel0 to iChannel3 declared with the four types at `channels`, or as
// four sampler2D when it is null; the other forms declare their own.
std::string prepareFragmentShader(const std::string& source, int version,
                                  const ChannelSamplerType* channels = nullptr);

// The sampler a channel is declared with, by what it holds: an image or a buffer (and an empty
// channel), a cube map (and Cube A), a volume.
enum class ChannelSamplerType { sampler2D, samplerCube, sampler3D };

// One pass of a project, as its fragment shader is made: its own code and Common's, what its
// channels hold, and how it is called.
struct PassSource {
    enum class Kind {
        image,   // mainImage; alpha written as 1
        buffer,  // mainImage; all four channels kept
        cubemap, // mainCubemap, for one face at a time
        sound,   // vec2 mainSound(int samp, float time), a pixel a sample (SoundBlock.h)
    };
    Kind kind = Kind::image;
    std::string common; // empty when the project has no Common pass
    std::string code;
    ChannelSamplerType channels[4] = {ChannelSamplerType::sampler2D, ChannelSamplerType::sampler2D,
                                      ChannelSamplerType::sampler2D, ChannelSamplerType::sampler2D};
};

// The fragment shader of a pass for `version`: the playground uniforms, the channels typed as
// `pass` says, Common's code, the pass's code, and a main that calls it. A Cube A pass reads the
// corners of the face being drawn from the uniform array `cubeFaceUniform`.
std::string preparePassShader(const PassSource& pass, int version);
extern const char* const cubeFaceUniform;

// The line that Common's code starts at in the driver's count. The pass's own code counts from
// line 1, and Common's from a round number beyond its last line, so a line of the driver's log
// names one of them: below this line the pass's own, from it on Common's. (A #line directive's
// source string number would say it directly, but Mesa does not report it reliably.)
int commonFirstLine(const PassSource& pass);
// `source` without a leading UTF-8 byte order mark; its lines keep their numbers.
std::string withoutByteOrderMark(const std::string& source);

// The #extension directives that open a shader: those before its first line of code (code that
// the preprocessor is sure to skip does not count) and outside any #if. GLSL takes them only ahead
// of every declaration, so a text inserted in front of the shader must have them moved above it.
struct LeadingExtensions {
    std::string directives; // the directives, a line each, comments left out
    std::string rest;       // the source with those directives blanked: its lines keep their numbers
};
LeadingExtensions takeLeadingExtensions(const std::string& source);

// The #version line of a shader ("#version 330", "#version 300 es"); empty when it has none.
std::string versionDirective(const std::string& source);

// The vertex shader used with a fragment shader alone: the interface of the program's own
// vertex shader (input PositionNDC, output position from -1 to 1) and v_texcoord from 0 to 1 for
// the canvas tools' shaders, under `versionLine`, since shading language 1.30 to 1.50 forbid
// linking shaders of different versions. Below 1.30 (and for ES 1.00) its inputs and outputs are
// written as attribute and varying.
std::string builtInVertexShader(const std::string& versionLine);

} // namespace tovrel
