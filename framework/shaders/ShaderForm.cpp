#include "ShaderForm.h"

#include "base/ByteOrderMark.h"
#include "GLSLText.h"
#include "PreprocessorLines.h"

#include <cctype>
#include <vector>

namespace tovrel {

namespace {

// Whether `code` holds the name `name` on its own, not as a part of a longer name.
bool holdsName(const std::string& code, const std::string& name)
{
    for (std::string::size_type at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const std::string::size_type end = at + name.size();
        if ((at == 0 || !isNameCharacter(code[at - 1])) && (end == code.size() || !isNameCharacter(code[end])))
            return true;
    }
    return false;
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

// The lines of `code` as the preprocessor reads them before the prelude is known: the WebGL 1
// form's names may be defined by it.
std::vector<PreprocessorLine> linesOf(const std::string& code)
{
    std::vector<std::string> prelude;
    for (const Definition& definition : webGL1Definitions)
        prelude.push_back(definition.name);
    return analysePreprocessorLines(code, prelude).lines;
}

// `code` with the lines that the preprocessor is sure to skip blanked.
std::string withoutSkippedCode(const std::string& code)
{
    std::string kept = code;
    for (const PreprocessorLine& line : linesOf(code))
        if (line.presence == Presence::skipped && !line.isDirective)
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

} // namespace

const Definition webGL1Definitions[3] = {
    {"gl_FragColor", wrappedOutputName}, {"texture2D", "texture"}, {"varying", "in"}};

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

bool mayDiscard(const std::string& source)
{
    return holdsName(withoutComments(source), "discard");
}

LeadingExtensions takeLeadingExtensions(const std::string& source)
{
    LeadingExtensions result;
    result.rest = withoutByteOrderMark(source);
    const std::string code = withoutComments(result.rest);
    for (const PreprocessorLine& line : linesOf(code)) {
        if (!line.isDirective) {
            if (line.presence != Presence::skipped && !isBlank(code, line.start, line.end))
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
    return trimmed(code.substr(start, end - start));
}

} // namespace tovrel
