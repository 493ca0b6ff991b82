// Reading the logs of the common drivers, and the texts made from them for a failure.

#include "shaders/ShaderLog.h"

#include <gtest/gtest.h>

#include <string>

using namespace tovrel;

namespace {

// Keeps the rows of the table short.
typedef ShaderLogEntry::Severity Severity;

// A single log line and what parsing it should give.
struct LogLineCase {
    const char* text;
    Severity severity;
    // Counted from 1 as the driver prints it, or -1 when the message names no line.
    int line;
    const char* message;
};

// In 0:12(5) and 0:12: the line is the number after the colon, and a column in parentheses is
// dropped; in 0(12) the line is the number in parentheses. The 1 in "1 compilation errors" is a
// count, so that row has line -1. Where no known form matches, the whole text is the message,
// without blanks at the start or a carriage return at the end.
const LogLineCase logLines[] = {
    // Mesa
    {"0:12(5): error: `colr' undeclared", Severity::error, 12, "`colr' undeclared"},
    {"0:3(34): error: syntax error, unexpected '}', expecting ',' or ';'", Severity::error, 3,
     "syntax error, unexpected '}', expecting ',' or ';'"},
    {"0:7(1): warning: `x' used uninitialized", Severity::warning, 7, "`x' used uninitialized"},
    {"0:2(10): preprocessor error: Invalid tokens after #", Severity::error, 2, "Invalid tokens after #"},
    {"error: fragment shader lacks `main'", Severity::error, -1, "fragment shader lacks `main'"},
    // NVIDIA
    {"0(12) : error C0000: syntax error, unexpected '}' at token \"}\"", Severity::error, 12,
     "syntax error, unexpected '}' at token \"}\""},
    {"0(5) : warning C7533: global variable gl_FragColor is deprecated after version 120", Severity::warning, 5,
     "global variable gl_FragColor is deprecated after version 120"},
    // AMD and Intel
    {"ERROR: 0:12: 'colr' : undeclared identifier", Severity::error, 12, "'colr' : undeclared identifier"},
    {"WARNING: 0:4: 'x' : variable is not initialized", Severity::warning, 4, "'x' : variable is not initialized"},
    {"ERROR: 1 compilation errors.  No code generated.", Severity::error, -1,
     "1 compilation errors.  No code generated."},
    // A location of a known form without a known severity keeps its line.
    {"0:9(2): note: declared here", Severity::unknown, 9, "note: declared here"},
    // Formats not known here, and a Windows line end.
    {"Fragment shader failed to compile with the following errors:", Severity::unknown, -1,
     "Fragment shader failed to compile with the following errors:"},
    {"  (12): something odd\r", Severity::unknown, -1, "(12): something odd"},
    {"0:12(5): error: `colr' undeclared\r", Severity::error, 12, "`colr' undeclared"},
};

TEST(ShaderLog, LinesOfEachDriverGiveSeverityLineAndMessage)
{
    for (const LogLineCase& c : logLines) {
        const ShaderLogEntry entry = parseShaderLogLine(c.text);
        // The text is printed with each failure, since all rows share one test.
        EXPECT_EQ(entry.severity, c.severity) << c.text;
        EXPECT_EQ(entry.line, c.line) << c.text;
        EXPECT_EQ(entry.message, c.message) << c.text;
    }
}

// The order of preference is the first error, then the first line that is neither blank nor a
// warning, then the first warning. An empty log gives line -1 and an empty message.
TEST(ShaderLog, FirstErrorSkipsWarningsAndFallsBackToTheFirstLine)
{
    // In the fourth case the line of unknown form wins over the warning before it, because a
    // driver may word its error in a way the parser doesn't know. In the fifth there is nothing
    // but a warning, which is better than no message.
    const struct {
        const char* log;
        int line;
        const char* message;
    } cases[] = {
        {"0:2(1): warning: unused\n0:5(3): error: `a' undeclared\n0:6(3): error: `b' undeclared\n", 5,
         "`a' undeclared"},
        {"WARNING: 0:1: deprecated\nERROR: 0:8: 'c' : undeclared identifier\nERROR: 1 compilation errors.  No code "
         "generated.\n",
         8, "'c' : undeclared identifier"},
        {"\nsomething went wrong\nand more\n", -1, "something went wrong"},
        {"0:2(1): warning: unused\nsomething went wrong\n", -1, "something went wrong"},
        {"0:2(1): warning: unused\n", 2, "unused"},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        const ShaderLogEntry entry = firstShaderError(c.log);
        EXPECT_EQ(entry.line, c.line) << c.log;
        EXPECT_EQ(entry.message, c.message) << c.log;
    }
}

// The text starts with its own separator, " - ", so it can be put straight behind other text.
TEST(ShaderLog, FailureStatusNamesFileLineAndMessage)
{
    // The severity is set but doesn't show in the text.
    ShaderLogEntry error;
    error.severity = Severity::error;
    error.line = 12;
    error.message = "`colr' undeclared";
    EXPECT_EQ(shaderFailureStatus("Content\\Shaders\\Parvane.frag", error),
              " - Content\\Shaders\\Parvane.frag(12): `colr' undeclared");

    // The same entry is used again: with line -1 the parentheses are left out altogether, rather
    // than showing a number that means nothing.
    error.line = -1;
    error.message = "the file is empty";
    EXPECT_EQ(shaderFailureStatus("my.frag", error), " - my.frag: the file is empty");
    error.message = "fragment shader lacks `main'";
    // The name is put in as it is given, so a step such as linking can stand where a file name
    // would.
    EXPECT_EQ(shaderFailureStatus("link", error), " - link: fragment shader lacks `main'");
}

TEST(ShaderLog, ReportQuotesTheLineOfEachMessage)
{
    // The source has Windows line ends and five lines. The quotes expected below end in a bare
    // newline, so the carriage return must not come along with the quoted text.
    const std::string source = "#version 130\r\n"
                               "out vec4 colour;\r\n"
                               "void main() {\r\n"
                               "    colour = colr;\r\n"
                               "}\r\n";
    const std::string log = "0:4(14): error: `colr' undeclared\n"
                            "0:4(5): error: value of type error cannot be assigned\n"
                            "0:40(1): error: a line past the end\n"
                            "error: no line at all\n";
    EXPECT_EQ(quoteShaderLog(log, source), "0:4(14): error: `colr' undeclared\n"
                                           "    4 |     colour = colr;\n"
                                           "0:4(5): error: value of type error cannot be assigned\n"
                                           "    4 |     colour = colr;\n"
                                           "0:40(1): error: a line past the end\n"
                                           "error: no line at all\n");
    // The other way of writing a location is understood too. This log has no newline at its end,
    // and the result adds one before the quote.
    EXPECT_EQ(quoteShaderLog("0(2) : error C0000: oops", source), "0(2) : error C0000: oops\n"
                                                                  "    2 | out vec4 colour;\n");
}

} // namespace
