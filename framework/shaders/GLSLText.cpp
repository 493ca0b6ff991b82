/*
 * Reads GLSL text one character at a time, with the two character tests deciding what belongs to a
 * name. Comments are blanked in a copy of the same length, so a position found in the result is
 * also valid in the source.
 */
#include "GLSLText.h"

#include <cctype>

namespace tovrel {

bool isNameStart(char c)
{
    // The cast matters for bytes above 127: where char is signed they are negative, and
    // std::isalpha is undefined for such values.
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isNameCharacter(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string withoutComments(const std::string& source)
{
    std::string code = source;
    std::string::size_type i = 0;
    while (i < code.size()) {
        if (code[i] != '/' || i + 1 == code.size()) {
            ++i;
        } else if (code[i + 1] == '/') {
            // A line end after a backslash (and a carriage return) splices the next line on.
            while (i < code.size() && code[i] != '\n') {
                const bool splice = code[i] == '\\' && (code.compare(i + 1, 1, "\n") == 0 || code.compare(i + 1, 2, "\r\n") == 0);
                code[i] = ' ';
                // Stepping over the spliced line end, 2 characters or 3 with a carriage return,
                // keeps it in the text and stops it from ending the loop.
                i += splice ? (code[i + 1] == '\r' ? 3 : 2) : 1;
            }
        } else if (code[i + 1] == '*') {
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

std::string trimmed(const std::string& text)
{
    std::string::size_type first = 0;
    std::string::size_type last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    // Stopping at `first` makes text of white space alone come out empty.
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::string leadingName(const std::string& text)
{
    std::string::size_type end = 0;
    while (end < text.size() && isNameCharacter(text[end]))
        ++end;
    return text.substr(0, end);
}

} // namespace tovrel
