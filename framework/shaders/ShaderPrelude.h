#pragma once

#include "ShaderForm.h"

#include <string>

namespace tovrel {

// Fragment shaders written for the web playgrounds, made to run as they are (see ShaderForm for
// how their form is told). Strings only: the caller says what the context's compiler takes.
//
// - A shader with a #version of its own is compiled unchanged.
// - One in the mainImage form gets a #version, the playground uniforms and a main that calls
//   mainImage with the pixel's coordinates.
// - One in the WebGL 1 form gets a #version and definitions that map gl_FragColor, texture2D and
//   varying onto their modern forms; it declares its own uniforms.
// In both wrapped forms a #line directive makes the driver's error lines those of the user's file,
// and every variable without a value starts at zero, as on the playgrounds (ZeroInitialise).
// A project's passes are always wrapped, by their kind (preparePassShader).
// A leading UTF-8 byte order mark is dropped first.

// The #version for wrapped shaders on a context whose GL_SHADING_LANGUAGE_VERSION is
// `shadingLanguageVersion` ("4.50 ...", "1.30"): 330 from 3.30 on, else the newest it allows.
int preludeVersion(const char* shadingLanguageVersion);

// What the context's shading language offers wrapped shaders.
struct PreludeTarget {
    PreludeTarget(int version, bool shadingLanguagePacking = false)
        : version(version)
        , shadingLanguagePacking(shadingLanguagePacking)
    {
    }
    int version; // the #version they get: see preludeVersion
    // The driver lists GL_ARB_shading_language_packing, which gives desktop GLSL the packing
    // functions of GLSL ES 3.00 (packHalf2x16, unpackSnorm2x16, ...): the mainImage form enables it,
    // since the playgrounds run that form as GLSL ES 3.00.
    bool shadingLanguagePacking;
};

enum class ChannelSamplerType;

// The source to compile for the fragment shader `source`, wrapped for `target` as above. A
// mainImage shader gets iChannel0 to iChannel3 declared with the four types at `channels`, or as
// four sampler2D when it is null; the other forms declare their own.
std::string prepareFragmentShader(const std::string& source, const PreludeTarget& target,
                                  const ChannelSamplerType* channels = nullptr);
// The same without the zeros: the shader as it is wrapped.
std::string wrapFragmentShader(const std::string& source, const PreludeTarget& target,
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
        sound,   // vec2 mainSound(int samp, float time): a sample a pixel of a 512 x 512 block
    };
    Kind kind = Kind::image;
    std::string common; // empty when the project has no Common pass
    std::string code;
    ChannelSamplerType channels[4] = {ChannelSamplerType::sampler2D, ChannelSamplerType::sampler2D,
                                      ChannelSamplerType::sampler2D, ChannelSamplerType::sampler2D};
};

// The fragment shader of a pass for `target`: the playground uniforms, the channels typed as
// `pass` says, Common's code, the pass's code, and a main that calls it, with zeros as above
// (Common's and the pass's code read as one, so that Common's macros and structs count in the
// pass). A Cube A pass reads the corners of the face being drawn from the uniform array
// `cubeFaceUniform`.
std::string preparePassShader(const PassSource& pass, const PreludeTarget& target);
// The same without the zeros.
std::string wrapPassShader(const PassSource& pass, const PreludeTarget& target);
extern const char* const cubeFaceUniform;

// The line that Common's code starts at in the driver's count. The pass's own code counts from
// line 1, and Common's from a round number beyond its last line, so a line of the driver's log
// names one of them: below this line the pass's own, from it on Common's. (A #line directive's
// source string number would say it directly, but Mesa does not report it reliably.)
int commonFirstLine(const PassSource& pass);

// The vertex shader used with a fragment shader alone: the interface of the program's own
// vertex shader (input PositionNDC, output position from -1 to 1) and v_texcoord from 0 to 1 for
// the canvas tools' shaders, under `versionLine`, since shading language 1.30 to 1.50 forbid
// linking shaders of different versions. Below 1.30 (and for ES 1.00) its inputs and outputs are
// written as attribute and varying.
std::string builtInVertexShader(const std::string& versionLine);

} // namespace tovrel
