#include "ShaderPrelude.h"

#include "ZeroInitialise.h"
#include "base/ByteOrderMark.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tovrel {

namespace {

const char* const outputName = wrappedOutputName;

// The functions that get zeros for their outputs: what the playgrounds call.
const std::vector<std::string> entryPoints = {"mainImage", "mainCubemap"};

const char* const playgroundUniforms = R"(uniform vec3 iResolution;
uniform float iTime;
uniform float iTimeDelta;
uniform int iFrame;
uniform vec4 iMouse;
uniform vec4 iDate;
uniform float iFrameRate;
uniform vec3 iChannelResolution[4];
uniform float iChannelTime[4];
uniform float iSampleRate;
#define HW_PERFORMANCE 1
)";

// What a sound pass sees: no picture's inputs (iTime, iResolution, iFrame, iMouse), but where its
// block of samples starts.
const char* const soundUniforms = R"(uniform float iTimeOffset;
uniform int iSampleOffset;
uniform vec4 iDate;
uniform float iSampleRate;
uniform vec3 iChannelResolution[4];
uniform float iChannelTime[4];
#define HW_PERFORMANCE 1
)";

const char* const samplerNames[] = {"sampler2D", "samplerCube", "sampler3D"};

// The four channels' declarations, each of the sampler type of what it holds.
std::string channelDeclarations(const ChannelSamplerType* channels)
{
    std::string declarations;
    for (int channel = 0; channel < 4; ++channel)
        declarations += std::string("uniform ") + samplerNames[static_cast<int>(channels[channel])] + " iChannel" +
                        std::to_string(channel) + ";\n";
    return declarations;
}

// Makes the next line of the source line 1. Before shading language 3.30, #line gives the number
// of the directive's own line, so the next one counts from there; from 3.30 on it gives the
// number of the next line.
std::string lineReset(int version)
{
    return version < 330 ? "#line 0\n" : "#line 1\n";
}

// Makes the next line of the source line `line` (see lineReset).
std::string lineSet(int version, int line)
{
    return "#line " + std::to_string(version < 330 ? line - 1 : line) + "\n";
}

int lineCount(const std::string& text)
{
    int lines = 1;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

// A main that runs `call` with `colour` set to opaque black, then writes `output`.
std::string mainWith(const std::string& call, const char* output)
{
    return std::string("\nvoid main()\n"
                       "{\n"
                       "    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);\n") +
           call + "    " + outputName + " = " + output + ";\n}\n";
}

// The main of each kind of pass, after the pass's code.
std::string passMain(PassSource::Kind kind)
{
    const std::string face = cubeFaceUniform;
    switch (kind) {
    case PassSource::Kind::image:
        return mainWith("    mainImage(colour, gl_FragCoord.xy);\n", "vec4(colour.rgb, 1.0)");
    case PassSource::Kind::buffer:
        break;
    case PassSource::Kind::sound:
        // Each pixel of the 512-wide block is a sample, written as two 16-bit values split into
        // bytes: the low byte of left in red, its high byte in green, right in blue and alpha.
        return std::string("\nvoid main()\n"
                           "{\n"
                           "    float t = iTimeOffset + ((gl_FragCoord.x-0.5) + (gl_FragCoord.y-0.5)*512.0)/iSampleRate;\n"
                           "    int   s = iSampleOffset + int(gl_FragCoord.y-0.2)*512 + int(gl_FragCoord.x-0.2);\n"
                           "    vec2 y = mainSound(s, t);\n"
                           "    vec2 v = floor((0.5+0.5*y)*65536.0);\n"
                           "    vec2 vl = mod(v,256.0)/255.0;\n"
                           "    vec2 vh = floor(v/256.0)/255.0;\n"
                           "    ") +
               outputName + " = vec4(vl.x,vh.x,vl.y,vh.y);\n}\n";
    case PassSource::Kind::cubemap:
        // The direction through the pixel's centre, across the face from its corners.
        return "\nuniform vec3 " + face + "[4];" +
               mainWith("    vec2 uv = gl_FragCoord.xy / iResolution.xy;\n"
                        "    vec3 direction = normalize(mix(mix(" + face + "[0], " + face + "[1], uv.x), mix(" + face +
                            "[3], " + face + "[2], uv.x), uv.y));\n"
                            "    mainCubemap(colour, gl_FragCoord.xy, vec3(0.0), direction);\n",
                        "colour");
    }
    return mainWith("    mainImage(colour, gl_FragCoord.xy);\n", "colour");
}

std::string versionLine(int version)
{
    return "#version " + std::to_string(version) + "\n";
}

// The #extension lines that the mainImage form gets, after the shader's own.
std::string playgroundExtensions(const PreludeTarget& target)
{
    return target.shadingLanguagePacking ? "#extension GL_ARB_shading_language_packing : enable\n" : "";
}

} // namespace

const char* const cubeFaceUniform = "parvaneCubeFace";

int preludeVersion(const char* shadingLanguageVersion)
{
    int major = 0;
    int minor = 0;
    if (shadingLanguageVersion == nullptr || std::sscanf(shadingLanguageVersion, "%d.%d", &major, &minor) != 2)
        return 130;
    const int version = major * 100 + minor;
    return version >= 330 ? 330 : version < 130 ? 130 : version;
}

std::string wrapFragmentShader(const std::string& source, const PreludeTarget& target,
                               const ChannelSamplerType* channels)
{
    const std::string text = withoutByteOrderMark(source);
    const FragmentForm form = fragmentForm(text);
    if (form == FragmentForm::ownVersion)
        return text;
    const LeadingExtensions extensions = takeLeadingExtensions(text);
    std::string prepared = versionLine(target.version) + extensions.directives;
    if (form == FragmentForm::mainImage)
        // Empty channels are declared too: many shaders sample a channel that they leave unused.
        return prepared + playgroundExtensions(target) + playgroundUniforms +
               channelDeclarations(channels != nullptr ? channels : PassSource().channels) + "out vec4 " + outputName +
               ";\n" + lineReset(target.version) + extensions.rest + passMain(PassSource::Kind::buffer);
    for (const Definition& definition : webGL1Definitions)
        prepared += std::string("#define ") + definition.name + " " + definition.value + "\n";
    return prepared + "out vec4 " + outputName + ";\n" + lineReset(target.version) + extensions.rest;
}

std::string prepareFragmentShader(const std::string& source, const PreludeTarget& target,
                                  const ChannelSamplerType* channels)
{
    const FragmentForm form = fragmentForm(source);
    const std::string wrapped = wrapFragmentShader(source, target, channels);
    if (form == FragmentForm::ownVersion)
        return wrapped;
    return zeroInitialise(wrapped, form == FragmentForm::mainImage ? entryPoints : std::vector<std::string>());
}

std::string wrapPassShader(const PassSource& pass, const PreludeTarget& target)
{
    // The #extension lines of Common and of the pass go above everything inserted.
    const LeadingExtensions common = takeLeadingExtensions(pass.common);
    const LeadingExtensions code = takeLeadingExtensions(pass.code);
    const char* uniforms = pass.kind == PassSource::Kind::sound ? soundUniforms : playgroundUniforms;
    std::string prepared = versionLine(target.version) + common.directives + code.directives +
                           playgroundExtensions(target) + uniforms + channelDeclarations(pass.channels) +
                           "out vec4 " + outputName + ";\n";
    if (!pass.common.empty())
        prepared += lineSet(target.version, commonFirstLine(pass)) + common.rest + "\n";
    return prepared + lineSet(target.version, 1) + code.rest + passMain(pass.kind);
}

std::string preparePassShader(const PassSource& pass, const PreludeTarget& target)
{
    return zeroInitialise(wrapPassShader(pass, target), entryPoints);
}

int commonFirstLine(const PassSource& pass)
{
    const int last = lineCount(pass.code) + lineCount(passMain(pass.kind));
    return (last / 1000 + 1) * 1000 + 1;
}

std::string builtInVertexShader(const std::string& versionLine)
{
    // "#version 120" gives 120, "#version 300 es" 300; none means 1.10.
    const std::string::size_type number = versionLine.find("version");
    const long version = number == std::string::npos ? 110 : std::strtol(versionLine.c_str() + number + 7, nullptr, 10);
    const std::string input = version < 130 ? "attribute" : "in";
    const std::string output = version < 130 ? "varying" : "out";
    return versionLine + "\n" + input + " vec2 PositionNDC;\n" + output + " vec2 position;\n" + output +
           " vec2 v_texcoord;\n"
           "void main()\n"
           "{\n"
           "    position = PositionNDC;\n"
           "    v_texcoord = PositionNDC * 0.5 + 0.5;\n"
           "    gl_Position = vec4(PositionNDC, 0.0, 1.0);\n"
           "}\n";
}

} // namespace tovrel
