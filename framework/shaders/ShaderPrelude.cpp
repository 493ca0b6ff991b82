#include "ShaderPrelude.h"

#include "ZeroInitialise.h"

#include <cctype>
#include <cstdio>

namespace tovrel {

namespace {

// The fragment output of wrapped shaders: no gl_ prefix and no double underscore, which both
// belong to the implementation.
const char* const outputName = "parvaneFragColor";

const char* const playgroundUniforms = R"(uniform vec3 iResolution;
uniform float iTime;
uniform float iTimeDelta;
uniform int iFrame;
uniform vec4 iMouse;
uniform vec4 iDate;
uniform float iFrameRate;
uniform vec2 u_resolution;
uniform float u_time;
uniform vec2 u_mouse;
uniform vec3 iChannelResolution[4];
uniform float iChannelTime[4];
uniform float iSampleRate;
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

// The source with its comments replaced by spaces (line ends kept), so that a name in a comment
// is not taken for code.
std::string withoutComments(const std::string& source)
{
    std::string code = source;
    std::string::size_type i = 0;
    while (i < code.size()) {
        if (code.compare(i, 2, "//") == 0) {
            while (i < code.size() && code[i] != '\n')
                code[i++] = ' ';
        } else if (code.compare(i, 2, "/*") == 0) {
            const std::string::size_type end = code.find("*/", i + 2);
            const std::string::size_type stop = end == std::string::npos ? code.size() : end + 2;
            for (; i < stop; ++i)
                if (code[i] != '\n')
                    code[i] = ' ';
        } else {
            ++i;
        }
    }
    return code;
}

bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Whether `code` defines a function `name` returning void: "void", the name, then "(".
bool definesFunction(const std::string& code, const std::string& name)
{
    for (std::string::size_type at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const std::string::size_type end = at + name.size();
        if ((at > 0 && isNameCharacter(code[at - 1])) || (end < code.size() && isNameCharacter(code[end])))
            continue;
        std::string::size_type next = end;
        while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next])))
            ++next;
        if (next == code.size() || code[next] != '(')
            continue;
        std::string::size_type before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])))
            --before;
        if (before >= 4 && code.compare(before - 4, 4, "void") == 0 &&
            (before == 4 || !isNameCharacter(code[before - 5])))
            return true;
    }
    return false;
}

// Where the #version directive's line starts in `code`, or npos.
std::string::size_type versionLineStart(const std::string& code)
{
    std::string::size_type lineStart = 0;
    while (lineStart < code.size()) {
        std::string::size_type i = lineStart;
        while (i < code.size() && (code[i] == ' ' || code[i] == '\t'))
            ++i;
        if (code.compare(i, 1, "#") == 0) {
            ++i;
            while (i < code.size() && (code[i] == ' ' || code[i] == '\t'))
                ++i;
            if (code.compare(i, 7, "version") == 0)
                return lineStart;
        }
        const std::string::size_type end = code.find('\n', lineStart);
        if (end == std::string::npos)
            break;
        lineStart = end + 1;
    }
    return std::string::npos;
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

// The main of each kind of pass, after the pass's code.
std::string passMain(PassSource::Kind kind)
{
    switch (kind) {
    case PassSource::Kind::image:
        return std::string("\nvoid main()\n"
                           "{\n"
                           "    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);\n"
                           "    mainImage(colour, gl_FragCoord.xy);\n"
                           "    ") +
               outputName + " = vec4(colour.rgb, 1.0);\n}\n";
    case PassSource::Kind::buffer:
        break;
    case PassSource::Kind::cubemap:
        // The direction through the pixel's centre, across the face from its corners.
        return std::string("\nuniform vec3 ") + cubeFaceUniform +
               "[4];\n"
               "void main()\n"
               "{\n"
               "    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);\n"
               "    vec2 uv = gl_FragCoord.xy / iResolution.xy;\n"
               "    vec3 direction = normalize(mix(mix(" + cubeFaceUniform + "[0], " + cubeFaceUniform +
               "[1], uv.x), mix(" + cubeFaceUniform + "[3], " + cubeFaceUniform +
               "[2], uv.x), uv.y));\n"
               "    mainCubemap(colour, gl_FragCoord.xy, vec3(0.0), direction);\n"
               "    " + outputName + " = colour;\n}\n";
    }
    return std::string("\nvoid main()\n"
                       "{\n"
                       "    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);\n"
                       "    mainImage(colour, gl_FragCoord.xy);\n"
                       "    ") +
           outputName + " = colour;\n}\n";
}

std::string versionLine(int version)
{
    return "#version " + std::to_string(version) + "\n";
}

} // namespace

const char* const cubeFaceUniform = "parvaneCubeFace";

FragmentForm fragmentForm(const std::string& source)
{
    const std::string code = withoutComments(source);
    if (versionLineStart(code) != std::string::npos)
        return FragmentForm::ownVersion;
    if (definesFunction(code, "mainImage") && !definesFunction(code, "main"))
        return FragmentForm::mainImage;
    return FragmentForm::webGL1;
}

int preludeVersion(const char* shadingLanguageVersion)
{
    int major = 0;
    int minor = 0;
    if (shadingLanguageVersion == nullptr || std::sscanf(shadingLanguageVersion, "%d.%d", &major, &minor) != 2)
        return 130;
    const int version = major * 100 + minor;
    return version >= 330 ? 330 : version < 130 ? 130 : version;
}

std::string prepareFragmentShader(const std::string& source, int version, const ChannelSamplerType* channels)
{
    switch (fragmentForm(source)) {
    case FragmentForm::ownVersion:
        return source;
    case FragmentForm::mainImage:
        // Empty channels are declared too: many shaders sample a channel that they leave unused.
        return versionLine(version) + playgroundUniforms +
               channelDeclarations(channels != nullptr ? channels : PassSource().channels) + "out vec4 " +
               outputName + ";\n" + lineReset(version) + zeroInitialiseLocals(source, {"mainImage"}) +
               passMain(PassSource::Kind::buffer);
    case FragmentForm::webGL1:
        break;
    }
    return versionLine(version) + "#define gl_FragColor " + outputName +
           "\n"
           "#define texture2D texture\n"
           "#define varying in\n"
           "out vec4 " + outputName + ";\n" + lineReset(version) + zeroInitialiseLocals(source, {});
}

std::string preparePassShader(const PassSource& pass, int version)
{
    std::string prepared = versionLine(version) + playgroundUniforms + channelDeclarations(pass.channels) +
                           "out vec4 " + outputName + ";\n";
    // The playgrounds start every variable at zero.
    if (!pass.common.empty())
        prepared += lineSet(version, commonFirstLine(pass)) + zeroInitialiseLocals(pass.common, {}) + "\n";
    return prepared + lineSet(version, 1) + zeroInitialiseLocals(pass.code, {"mainImage", "mainCubemap"}) +
           passMain(pass.kind);
}

int commonFirstLine(const PassSource& pass)
{
    const int last = lineCount(pass.code) + lineCount(passMain(pass.kind));
    return (last / 1000 + 1) * 1000 + 1;
}

std::string versionDirective(const std::string& source)
{
    const std::string code = withoutComments(source);
    const std::string::size_type start = versionLineStart(code);
    if (start == std::string::npos)
        return std::string();
    std::string::size_type end = code.find('\n', start);
    if (end == std::string::npos)
        end = code.size();
    std::string line = code.substr(start, end - start);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    std::string::size_type first = 0;
    while (first < line.size() && std::isspace(static_cast<unsigned char>(line[first])))
        ++first;
    return line.substr(first);
}

std::string builtInVertexShader(const std::string& versionLine)
{
    return versionLine +
           "\n"
           "in vec2 PositionNDC;\n"
           "out vec2 position;\n"
           "out vec2 v_texcoord;\n"
           "void main()\n"
           "{\n"
           "    position = PositionNDC;\n"
           "    v_texcoord = PositionNDC * 0.5 + 0.5;\n"
           "    gl_Position = vec4(PositionNDC, 0.0, 1.0);\n"
           "}\n";
}

} // namespace tovrel
