#pragma once

#include <string>

namespace tovrel {

// What one line of a driver's compile or link log says. The drivers write their logs in formats
// of their own:
//   Mesa        0:12(5): error: `colr' undeclared
//   NVIDIA      0(12) : error C0000: syntax error, unexpected '}'
//   AMD, Intel  ERROR: 0:12: 'colr' : undeclared identifier
// The leading 0 is the index of the source string. The line is that of the source as the driver
// counted it, so a source that starts with its own `#line` directive gets the lines of its file.
struct ShaderLogEntry {
    enum class Severity { error, warning, unknown };

    Severity severity = Severity::unknown;
    // The line of the source, or -1 when the log line names none.
    int line = -1;
    // The text after the driver's location and severity, such as "`colr' undeclared"; a line of
    // a format not known here is its own message, whole.
    std::string message;
};

// Reads one line of a log (without its line break).
ShaderLogEntry parseShaderLogLine(const std::string& text);

// The first error of a whole log; when no line is marked as an error, the first line that is not
// a warning, and when every line is, the first line. An empty log gives an empty message.
ShaderLogEntry firstShaderError(const std::string& log);

// What a window's title adds to its own while a shader fails: " - <where>(<line>): <message>",
// or " - <where>: <message>" for an error without a line. `where` is the file's name, or "link"
// for a failed link.
std::string shaderFailureStatus(const std::string& where, const ShaderLogEntry& error);

// The log for a reader: every line of it as the driver wrote it, each one that names a line of
// `source` followed by that line, quoted. Ends with a line break.
std::string quoteShaderLog(const std::string& log, const std::string& source);

} // namespace tovrel
