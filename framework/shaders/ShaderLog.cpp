/*
 * Turns a driver's compile or link log into line numbers, severities and messages, picks the error
 * worth showing, and quotes source lines under the log lines that name them. parseShaderLogLine
 * strips the line's end and tries three readers in turn, one for each family of formats. Each
 * reader walks the line with a Cursor, takes the severity through readSeverity, and writes the
 * caller's entry only when it succeeds. firstShaderError and quoteShaderLog split a whole log and
 * parse it line by line; no state outlives a call.
 */
#include "ShaderLog.h"

#include <cctype>
#include <vector>

namespace tovrel {

namespace {

typedef ShaderLogEntry::Severity Severity;

// A read position in one log line; each reading step advances it only when it matches.
struct Cursor {
    // A reference, so the text must outlive the cursor.
    const std::string& text;
    std::string::size_type at;

    bool atEnd() const { return at >= text.size(); }

    bool skip(char expected)
    {
        if (atEnd() || text[at] != expected)
            return false;
        ++at;
        return true;
    }

    void skipSpaces()
    {
        while (!atEnd() && text[at] == ' ')
            ++at;
    }

    bool number(int& value)
    {
        const std::string::size_type start = at;
        long long read = 0;
        // The cast is needed: a byte above 127 may be a negative char, for which isdigit is
        // undefined.
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
            if (read < 1000000000)
                read = read * 10 + (text[at] - '0');
            ++at;
        }
        value = static_cast<int>(read);
        // False when no digit stood here; value is then 0 and the cursor has not moved.
        return at != start;
    }

    std::string rest() const { return atEnd() ? std::string() : text.substr(at); }
};

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    std::string::size_type i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both must end together: "errors" against "error" stops at i = 5 with a letter left over, so
    // they differ.
    return i == a.size() && b[i] == '\0';
}

// NVIDIA's message codes: C0000, C7533.
bool isMessageCode(const std::string& word)
{
    if (word.size() < 2 || std::isalpha(static_cast<unsigned char>(word[0])) == 0)
        return false;
    for (std::string::size_type i = 1; i < word.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(word[i])) == 0)
            return false;
    }
    return true;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> found;
    std::string::size_type at = 0;
    while (at < text.size()) {
        const std::string::size_type end = text.find(' ', at);
        const std::string::size_type stop = end == std::string::npos ? text.size() : end;
        // Runs of spaces give no empty words, so the count of words can be relied on in
        // readSeverity.
        if (stop > at)
            found.push_back(text.substr(at, stop - at));
        at = stop + 1;
    }
    return found;
}

// Reads "error: ", "warning: ", "preprocessor error: " or NVIDIA's "error C0000: " and the message
// after it; false, leaving the cursor, when the text does not start so.
bool readSeverity(Cursor& cursor, ShaderLogEntry& entry)
{
    cursor.skipSpaces();
    // Only the first colon ends the severity; later ones stay in the message, as in "ERROR: 0:12:
    // 'colr' : undeclared identifier", which leaves everything from "0:12:" on.
    const std::string::size_type colon = cursor.text.find(':', cursor.at);
    if (colon == std::string::npos)
        return false;
    std::vector<std::string> prefix = words(cursor.text.substr(cursor.at, colon - cursor.at));
    // "error C0000" and "preprocessor error" both shrink to the one word "error". Any other prefix
    // of several words fails the size check below, so ordinary text with a colon in it is not
    // taken for a severity.
    if (!prefix.empty() && isMessageCode(prefix.back()))
        prefix.pop_back();
    if (prefix.size() == 2 && equalsIgnoringCase(prefix[0], "preprocessor"))
        prefix.erase(prefix.begin());
    if (prefix.size() != 1)
        return false;
    if (equalsIgnoringCase(prefix[0], "error"))
        entry.severity = Severity::error;
    else if (equalsIgnoringCase(prefix[0], "warning"))
        entry.severity = Severity::warning;
    else
        return false;
    cursor.at = colon + 1;
    cursor.skipSpaces();
    entry.message = cursor.rest();
    return true;
}

// After a location: the severity and message, or, of a form not known, the rest as the message.
ShaderLogEntry located(Cursor& cursor, int line)
{
    ShaderLogEntry entry;
    entry.line = line;
    if (!readSeverity(cursor, entry)) {
        cursor.skipSpaces();
        entry.message = cursor.rest();
    }
    return entry;
}

// Mesa: 0:12(5): error: message
bool readMesa(const std::string& text, ShaderLogEntry& entry)
{
    Cursor cursor = {text, 0};
    int source = 0, line = 0, column = 0;
    // The chain stops at the first mismatch: "0(12) : ..." fails at the first ':' wanted here and
    // is left for readNvidia, which starts again with a cursor of its own.
    if (!(cursor.number(source) && cursor.skip(':') && cursor.number(line) && cursor.skip('(') &&
          cursor.number(column) && cursor.skip(')') && cursor.skip(':')))
        return false;
    entry = located(cursor, line);
    return true;
}

// NVIDIA: 0(12) : error C0000: message
bool readNvidia(const std::string& text, ShaderLogEntry& entry)
{
    Cursor cursor = {text, 0};
    int source = 0, line = 0;
    if (!(cursor.number(source) && cursor.skip('(') && cursor.number(line) && cursor.skip(')')))
        return false;
    cursor.skipSpaces();
    if (!cursor.skip(':'))
        return false;
    entry = located(cursor, line);
    return true;
}

// AMD and Intel: ERROR: 0:12: message, and the summary "ERROR: 1 compilation errors.  No code
// generated." without a location.
bool readSeverityFirst(const std::string& text, ShaderLogEntry& entry)
{
    Cursor cursor = {text, 0};
    ShaderLogEntry read;
    if (!readSeverity(cursor, read))
        return false;
    // A second cursor tries for a location, so that a failed try costs the message nothing: in
    // "ERROR: 1 compilation errors." the 1 is read but no ':' follows, and the message keeps its 1
    // while the line stays -1.
    Cursor location = {text, cursor.at};
    int source = 0, line = 0;
    if (location.number(source) && location.skip(':') && location.number(line) && location.skip(':')) {
        location.skipSpaces();
        read.line = line;
        read.message = location.rest();
    }
    entry = read;
    return true;
}

std::string withoutLineEnd(const std::string& text)
{
    std::string::size_type end = text.size();
    // splitLines cuts at '\n' alone, so the '\r' of a CRLF line end is removed here.
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(0, end);
}

// The lines of a text without their line breaks; a last line break ends the last line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type at = 0;
    while (at < text.size()) {
        std::string::size_type end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        // A final '\n' adds no empty line, but empty lines in between are kept: "a\n\nb" gives
        // three, which keeps the numbering of source lines right in quoteShaderLog.
        at = end + 1;
    }
    return lines;
}

} // namespace

ShaderLogEntry parseShaderLogLine(const std::string& text)
{
    const std::string line = withoutLineEnd(text);
    ShaderLogEntry entry;
    // A reader that fails leaves entry at its defaults for the next one.
    if (readMesa(line, entry) || readNvidia(line, entry) || readSeverityFirst(line, entry))
        return entry;
    std::string::size_type start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    entry.message = line.substr(start);
    return entry;
}

ShaderLogEntry firstShaderError(const std::string& log)
{
    ShaderLogEntry notWarning, first;
    bool haveNotWarning = false, haveFirst = false;
    for (const std::string& line : splitLines(log)) {
        const ShaderLogEntry entry = parseShaderLogLine(line);
        // Blank lines would otherwise win as the first line that is not a warning.
        if (entry.message.empty() && entry.line < 0)
            continue;
        if (entry.severity == Severity::error)
            return entry;
        if (!haveNotWarning && entry.severity != Severity::warning) {
            notWarning = entry;
            haveNotWarning = true;
        }
        if (!haveFirst) {
            first = entry;
            haveFirst = true;
        }
    }
    // Reached only when no line was marked as an error. For a blank log both entries are still
    // defaults: line -1, no message.
    return haveNotWarning ? notWarning : first;
}

std::string shaderFailureStatus(const std::string& where, const ShaderLogEntry& error)
{
    std::string status = " - " + where;
    if (error.line >= 0)
        status += "(" + std::to_string(error.line) + ")";
    return status + ": " + error.message;
}

std::string quoteShaderLog(const std::string& log, const std::string& source)
{
    const std::vector<std::string> sourceLines = splitLines(source);
    std::string quoted;
    for (const std::string& line : splitLines(log)) {
        quoted += withoutLineEnd(line) + "\n";
        const ShaderLogEntry entry = parseShaderLogLine(line);
        if (entry.line >= 1 && static_cast<std::size_t>(entry.line) <= sourceLines.size()) {
            const std::string number = std::to_string(entry.line);
            // Pads the number to five places, so 12 gets three spaces before it. The test keeps
            // the unsigned 5 - size from wrapping round for numbers of six digits or more.
            quoted += std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number + " | " +
                      withoutLineEnd(sourceLines[static_cast<std::size_t>(entry.line) - 1]) + "\n";
        }
    }
    return quoted;
}

} // namespace tovrel
