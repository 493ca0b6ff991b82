#pragma once

#include <map>
#include <string>
#include <vector>

// Which lines of a GLSL source the preprocessor keeps, as far as the text tells, and the macros it
// knows at each line. Strings only. The prelude reads it to find a shader's form and its opening
// #extension lines; the zeroing to read the code as the compiler will.

namespace tovrel {

// Whether a condition holds, as far as the text tells.
enum class Condition { no, yes, unknown };

// What the preprocessor does with a line.
enum class Presence { kept, skipped, uncertain };

// One line of code as the preprocessor reads it: a line that ends in a backslash goes on in the
// next.
struct PreprocessorLine {
    std::string::size_type start;
    std::string::size_type end; // at the line end, or the end of the code
    bool isDirective;
    std::string directive; // its name: "if", "extension", ...
    std::string argument;  // what follows the name, trimmed
    int depth;             // the conditional groups it stands in
    Presence presence;
    // Changes at every directive of a group that the text leaves open (a condition it cannot work
    // out), so that code on both sides of one has different numbers.
    int segment;
    // The innermost open group that the line stands in (an index into PreprocessorLines::groups)
    // and which of its parts; -1 outside any.
    int group;
    int branch;
};

// A conditional group with a condition that the text leaves open.
struct OpenGroup {
    int parent;       // the open group it stands in, or -1
    int parentBranch; // the part of that group
    // The conditions of its parts from the first open one on: `no` for a part that is surely
    // skipped, `unknown` for the others.
    std::vector<Condition> parts;
    bool exhaustive; // one of its parts is always taken when the others are not (an #else)
};

// A macro as #define gives it.
struct Macro {
    bool functionLike = false;
    std::vector<std::string> parameters;
    std::string body;
    // False for a name that the text defines or undefines in code it may skip: what the name
    // stands for is not known.
    bool certain = true;
};

// The macros defined at a line, following #define and #undef in the order of the source.
class MacroTable {
public:
    // `maybeDefined`: names that may be defined before the source starts. Names that begin with GL_
    // or __ may always be the compiler's own (GL_ES, the extensions' names, __VERSION__).
    explicit MacroTable(const std::vector<std::string>& maybeDefined = std::vector<std::string>());

    // Takes a #define or #undef line of the given presence into account; other lines change
    // nothing.
    void apply(const PreprocessorLine& line);

    // The macro `name` stands for; null for a name that is surely no macro.
    const Macro* find(const std::string& name) const;

    // Whether `name` is defined here.
    Condition isDefined(const std::string& name) const;

    // The value of an #if or #elif expression, as far as the text tells: whole numbers, macros that
    // stand for them, defined, and the operators of the preprocessor. A name that is no macro is
    // not worked out.
    Condition evaluate(const std::string& expression) const;

private:
    std::map<std::string, Macro> macros;
    std::vector<std::string> maybeDefined;
};

struct PreprocessorLines {
    std::vector<PreprocessorLine> lines;
    std::vector<OpenGroup> groups;
};

// The lines of `code` (comments blanked: see withoutComments), each with the groups it stands in
// and what the preprocessor does with it, following the macros as they are defined.
PreprocessorLines analysePreprocessorLines(const std::string& code,
                                           const std::vector<std::string>& maybeDefined = std::vector<std::string>());

} // namespace tovrel
