#include "ShaderPrelude.h"

#include "ZeroInitialise.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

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

// What the WebGL 1 form's names stand for in the modern form.
struct Definition {
    const char* name;
    const char* value;
};
const Definition webGL1Definitions[] = {{"gl_FragColor", outputName}, {"texture2D", "texture"}, {"varying", "in"}};

const char byteOrderMark[] = "\xEF\xBB\xBF";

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

bool isBlank(const std::string& code, std::string::size_type start, std::string::size_type end)
{
    for (std::string::size_type i = start; i < end; ++i)
        if (std::isspace(static_cast<unsigned char>(code[i])) == 0)
            return false;
    return true;
}

std::string trimmed(const std::string& text)
{
    std::string::size_type first = 0;
    std::string::size_type last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// The name at the start of `text`, empty when it starts with something else.
std::string leadingName(const std::string& text)
{
    std::string::size_type end = 0;
    while (end < text.size() && isNameCharacter(text[end]))
        ++end;
    return text.substr(0, end);
}

// One line of code without comments, as the preprocessor reads it: a line that ends in a
// backslash goes on in the next.
struct CodeLine {
    std::string::size_type start;
    std::string::size_type end; // at the line end, or the end of the code
    bool isDirective;
    std::string directive; // its name: "if", "extension", ...
    std::string argument;  // what follows the name, trimmed
    int depth;             // the conditional groups it stands in
    bool skipped;          // in a group that the preprocessor is sure to skip
};

// Whether a group's condition holds, as far as the text tells.
enum class Condition { no, yes, unknown };

// A plain whole number as a condition; anything else is not worked out.
Condition valueOf(const std::string& expression)
{
    if (expression.empty() || expression.find_first_not_of("0123456789") != std::string::npos)
        return Condition::unknown;
    return expression.find_first_not_of('0') == std::string::npos ? Condition::no : Condition::yes;
}

// The groups of #if, #ifdef and #ifndef that a line stands in.
struct Group {
    Condition branch;  // of the part being read
    bool taken;        // an earlier part or this one is surely compiled
    bool maybeTaken;   // an earlier part or this one may be compiled

    void enter(Condition condition)
    {
        branch = condition;
        taken = taken || condition == Condition::yes;
        maybeTaken = maybeTaken || condition == Condition::unknown;
    }
};

std::vector<CodeLine> splitLines(const std::string& code)
{
    std::vector<CodeLine> lines;
    std::string::size_type start = 0;
    while (start < code.size()) {
        std::string::size_type end = code.find('\n', start);
        while (end != std::string::npos) {
            std::string::size_type last = end;
            if (last > start && code[last - 1] == '\r')
                --last;
            if (last == start || code[last - 1] != '\\')
                break;
            end = code.find('\n', end + 1);
        }
        if (end == std::string::npos)
            end = code.size();

        CodeLine line = {start, end, false, std::string(), std::string(), 0, false};
        const std::string text = trimmed(code.substr(start, end - start));
        if (!text.empty() && text[0] == '#') {
            line.isDirective = true;
            const std::string afterHash = trimmed(text.substr(1));
            line.directive = leadingName(afterHash);
            line.argument = trimmed(afterHash.substr(line.directive.size()));
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lines of `code`, each with the groups it stands in and whether the preprocessor is sure to
// skip it. Only conditions that the text settles count: #if 0, and #ifdef or #ifndef of a name that
// nothing can define.
std::vector<CodeLine> analyseLines(const std::string& code)
{
    std::vector<CodeLine> lines = splitLines(code);
    std::set<std::string> defined;
    for (const Definition& definition : webGL1Definitions)
        defined.insert(definition.name);
    for (const CodeLine& line : lines)
        if (line.directive == "define")
            defined.insert(leadingName(line.argument));
    const auto surelyUndefined = [&defined](const std::string& name) {
        // The compiler defines names of its own (GL_ES, the extensions' names, __VERSION__).
        return !name.empty() && name.compare(0, 3, "GL_") != 0 && name.compare(0, 2, "__") != 0 &&
               defined.count(name) == 0;
    };

    std::vector<Group> groups;
    for (CodeLine& line : lines) {
        const std::string& directive = line.directive;
        if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
            Condition condition = valueOf(line.argument);
            if (directive != "if")
                condition = !surelyUndefined(leadingName(line.argument)) ? Condition::unknown
                            : directive == "ifdef"                       ? Condition::no
                                                                         : Condition::yes;
            line.depth = static_cast<int>(groups.size());
            groups.push_back(Group{Condition::unknown, false, false});
            groups.back().enter(condition);
            continue;
        }
        if (!groups.empty() && (directive == "elif" || directive == "else")) {
            Group& group = groups.back();
            Condition condition = directive == "else" ? Condition::yes : valueOf(line.argument);
            if (group.taken)
                condition = Condition::no;
            else if (group.maybeTaken && condition == Condition::yes)
                condition = Condition::unknown;
            group.enter(condition);
        } else if (!groups.empty() && directive == "endif") {
            groups.pop_back();
        }
        line.depth = static_cast<int>(groups.size());
        for (const Group& group : groups)
            line.skipped = line.skipped || group.branch == Condition::no;
    }
    return lines;
}

// `code` with the lines that the preprocessor is sure to skip blanked.
std::string withoutSkippedCode(const std::string& code)
{
    std::string kept = code;
    for (const CodeLine& line : analyseLines(code))
        if (line.skipped && !line.isDirective)
            for (std::string::size_type i = line.start; i < line.end; ++i)
                if (kept[i] != '\n')
                    kept[i] = ' ';
    return kept;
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

} // namespace

const char* const cubeFaceUniform = "parvaneCubeFace";

FragmentForm fragmentForm(const std::string& source)
{
    const std::string code = withoutComments(withoutByteOrderMark(source));
    if (versionLineStart(code) != std::string::npos)
        return FragmentForm::ownVersion;
    // A main kept for another build (#if 0, #ifdef TEST) is not the shader's own.
    if (definesFunction(code, "mainImage") && !definesFunction(withoutSkippedCode(code), "main"))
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
    const std::string text = withoutByteOrderMark(source);
    const FragmentForm form = fragmentForm(text);
    if (form == FragmentForm::ownVersion)
        return text;
    const LeadingExtensions extensions = takeLeadingExtensions(text);
    std::string prepared = versionLine(version) + extensions.directives;
    // The playgrounds start every variable at zero.
    if (form == FragmentForm::mainImage)
        // Empty channels are declared too: many shaders sample a channel that they leave unused.
        return prepared + playgroundUniforms +
               channelDeclarations(channels != nullptr ? channels : PassSource().channels) + "out vec4 " + outputName +
               ";\n" + lineReset(version) + zeroInitialiseLocals(extensions.rest, {"mainImage"}) +
               passMain(PassSource::Kind::buffer);
    for (const Definition& definition : webGL1Definitions)
        prepared += std::string("#define ") + definition.name + " " + definition.value + "\n";
    return prepared + "out vec4 " + outputName + ";\n" + lineReset(version) + zeroInitialiseLocals(extensions.rest, {});
}

std::string preparePassShader(const PassSource& pass, int version)
{
    // The #extension lines of Common and of the pass go above everything inserted.
    const LeadingExtensions common = takeLeadingExtensions(pass.common);
    const LeadingExtensions code = takeLeadingExtensions(pass.code);
    const char* uniforms = pass.kind == PassSource::Kind::sound ? soundUniforms : playgroundUniforms;
    std::string prepared = versionLine(version) + common.directives + code.directives + uniforms +
                           channelDeclarations(pass.channels) + "out vec4 " + outputName + ";\n";
    if (!pass.common.empty())
        prepared += lineSet(version, commonFirstLine(pass)) + zeroInitialiseLocals(common.rest, {}) + "\n";
    return prepared + lineSet(version, 1) + zeroInitialiseLocals(code.rest, {"mainImage", "mainCubemap"}) +
           passMain(pass.kind);
}

int commonFirstLine(const PassSource& pass)
{
    const int last = lineCount(pass.code) + lineCount(passMain(pass.kind));
    return (last / 1000 + 1) * 1000 + 1;
}

std::string withoutByteOrderMark(const std::string& source)
{
    const std::string::size_type length = sizeof byteOrderMark - 1;
    return source.compare(0, length, byteOrderMark) == 0 ? source.substr(length) : source;
}

LeadingExtensions takeLeadingExtensions(const std::string& source)
{
    LeadingExtensions result;
    result.rest = withoutByteOrderMark(source);
    const std::string code = withoutComments(result.rest);
    for (const CodeLine& line : analyseLines(code)) {
        if (!line.isDirective) {
            if (!line.skipped && !isBlank(code, line.start, line.end))
                break;
            continue;
        }
        if (line.directive != "extension" || line.depth != 0)
            continue;
        result.directives += trimmed(code.substr(line.start, line.end - line.start)) + "\n";
        // A comment on the line stays where it is, as the line end does.
        for (std::string::size_type i = line.start; i < line.end; ++i)
            if (std::isspace(static_cast<unsigned char>(code[i])) == 0)
                result.rest[i] = ' ';
    }
    return result;
}

std::string versionDirective(const std::string& source)
{
    const std::string code = withoutComments(withoutByteOrderMark(source));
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
