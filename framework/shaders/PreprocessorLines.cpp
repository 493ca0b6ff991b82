/*
 * Works out from the text alone which lines of a source reach the compiler, with every condition
 * coming out as yes, no or unknown. The code is cut into logical lines, then read once from top to
 * bottom with a stack of conditional groups. Each #if or #elif is evaluated against the macro
 * table as it stands at that line, so the pass must keep the source's order. An expression is
 * split into tokens, has its macros replaced and goes through a recursive reader; what cannot be
 * worked out on the way ends as unknown.
 */
#include "PreprocessorLines.h"

#include "GLSLText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tovrel {

namespace {

// A plain whole number in an #if: decimal, octal or hexadecimal, perhaps with a u.
bool readNumber(const std::string& text, long long& value)
{
    std::string digits = text;
    if (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U'))
        digits.pop_back();
    // The first character must be a digit, because strtoll would also take leading spaces or a
    // sign.
    if (digits.empty() || std::isdigit(static_cast<unsigned char>(digits[0])) == 0)
        return false;
    char* end = nullptr;
    // Base 0 lets the prefix choose: 0x1F is 31, 010 is 8 and 10 is 10.
    value = std::strtoll(digits.c_str(), &end, 0);
    // The whole text must be used up: for 08, strtoll stops at the 8, which is no octal digit, so
    // the token is refused.
    return *end == '\0';
}

// The tokens of an #if expression: names, numbers and operators of one or two characters.
std::vector<std::string> expressionTokens(const std::string& expression)
{
    // Pairs are tried before single characters, so that >= is one token and not > followed by =.
    static const char* const pairs[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
    std::vector<std::string> tokens;
    std::string::size_type i = 0;
    while (i < expression.size()) {
        const char c = expression[i];
        const std::string::size_type begin = i;
        // A backslash is passed over like a space: the argument of a directive continued over
        // several lines still holds the backslashes and line ends.
        if (std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\\') {
            ++i;
            continue;
        }
        if (isNameCharacter(c)) {
            while (i < expression.size() && isNameCharacter(expression[i]))
                ++i;
        } else {
            i += std::any_of(std::begin(pairs), std::end(pairs),
                             [&](const char* pair) { return expression.compare(i, 2, pair) == 0; })
                     ? 2
                     : 1;
        }
        tokens.push_back(expression.substr(begin, i - begin));
    }
    return tokens;
}

// The token that stands for a value the text leaves open: no name or number can be written so.
const char* const openValue = "@";

// A value that the text may leave open.
struct Value {
    bool known;
    long long number;
};

// Reads an expression of whole numbers by the precedence of the C preprocessor.
class ExpressionReader {
public:
    // Keeps a reference, so the tokens must outlive the reader. One reader serves one expression,
    // since its position is never set back.
    explicit ExpressionReader(const std::vector<std::string>& tokens)
        : tokens(tokens)
    {
    }

    // The value of the whole expression; open when something in it is not understood.
    Value value()
    {
        const Value result = binary(0);
        // Tokens left over, like the second 1 in "1 1", make the value open just as a failure
        // does.
        return failed || next != tokens.size() ? Value{false, 0} : result;
    }

private:
    static int precedence(const std::string& op)
    {
        // Rows run from the loosest binding to the tightest, and the row's index is the level: ||
        // is 0, * is 9. Short rows are filled up with null pointers, which the loop has to pass
        // over.
        static const char* const levels[][4] = {{"||"},           {"&&"},      {"|"},      {"^"},
                                                {"&"},            {"==", "!="}, {"<", ">", "<=", ">="},
                                                {"<<", ">>"},     {"+", "-"},  {"*", "/", "%"}};
        for (int level = 0; level < 10; ++level)
            for (const char* name : levels[level])
                if (name != nullptr && op == name)
                    return level;
        // Lower than any level that binary asks for, so a closing bracket or an unknown token ends
        // its loop.
        return -1;
    }

    static Value apply(const std::string& op, Value a, Value b)
    {
        // Either side settles these alone when it is known.
        if (op == "&&" && ((a.known && a.number == 0) || (b.known && b.number == 0)))
            return {true, 0};
        if (op == "||" && ((a.known && a.number != 0) || (b.known && b.number != 0)))
            return {true, 1};
        // From here on both numbers are needed: even X * 0 stays open while X is.
        if (!a.known || !b.known)
            return {false, 0};
        const long long x = a.number;
        const long long y = b.number;
        if ((op == "/" || op == "%") && y == 0)
            return {false, 0};
        // C++ leaves a negative shift count, or one as large as the type's width, undefined;
        // counts outside 0 to 62 give an open value instead.
        if ((op == "<<" || op == ">>") && (y < 0 || y > 62))
            return {false, 0};
        // Comparisons and logical operators give 1 or 0 as numbers, so (2 > 1) + 1 is 2.
        const long long result = op == "||"   ? (x != 0 || y != 0)
                                 : op == "&&" ? (x != 0 && y != 0)
                                 : op == "|"  ? (x | y)
                                 : op == "^"  ? (x ^ y)
                                 : op == "&"  ? (x & y)
                                 : op == "==" ? (x == y)
                                 : op == "!=" ? (x != y)
                                 : op == "<"  ? (x < y)
                                 : op == ">"  ? (x > y)
                                 : op == "<=" ? (x <= y)
                                 : op == ">=" ? (x >= y)
                                 : op == "<<" ? (x << y)
                                 : op == ">>" ? (x >> y)
                                 : op == "+"  ? (x + y)
                                 : op == "-"  ? (x - y)
                                 : op == "*"  ? (x * y)
                                 : op == "/"  ? (x / y)
                                              : (x % y);
        return {true, result};
    }

    // Takes one operand, then every following operator that binds at least as tightly as `lowest`.
    // In 1 + 2 * 3 the + has level 8 and reads its right side from level 9, which takes in 2 * 3,
    // so the result is 7.
    Value binary(int lowest)
    {
        Value left = unary();
        while (next < tokens.size()) {
            const int level = precedence(tokens[next]);
            if (level < lowest)
                break;
            const std::string op = tokens[next++];
            // One level higher keeps equal operators going left to right: in 8 - 2 - 1 the right
            // side stops before the second minus, giving 6 and then 5.
            const Value right = binary(level + 1);
            left = apply(op, left, right);
        }
        return left;
    }

    Value unary()
    {
        // depth counts operands nested by brackets or by chains such as !!!x; beyond 200 the
        // reader gives up and the value is open, instead of recursing further.
        if (next >= tokens.size() || ++depth > 200) {
            failed = true;
            return {false, 0};
        }
        const std::string token = tokens[next++];
        Value result = {false, 0};
        if (token == "(") {
            // Inside brackets the level starts at 0 again, so any operator may stand there; binary
            // stops at the closing bracket, which is consumed here.
            result = binary(0);
            if (next < tokens.size() && tokens[next] == ")")
                ++next;
            else
                failed = true;
        } else if (token == "!" || token == "-" || token == "+" || token == "~") {
            // Reads a single operand, not a binary expression, so that -1 + 2 is 1 and not -3.
            const Value operand = unary();
            result = !operand.known  ? operand
                     : token == "!"  ? Value{true, operand.number == 0}
                     : token == "-"  ? Value{true, -operand.number}
                     : token == "~"  ? Value{true, ~operand.number}
                                     : operand;
        } else if (readNumber(token, result.number)) {
            result.known = true;
        } else if (token != openValue) {
            // Anything else is not worked out: the conditional operator, a stray bracket.
            failed = true;
        }
        --depth;
        return result;
    }

    const std::vector<std::string>& tokens;
    std::size_t next = 0;
    int depth = 0;
    bool failed = false;
};

// The lines of `code` as the preprocessor reads them: a line that ends in a backslash goes on in
// the next.
std::vector<PreprocessorLine> splitLines(const std::string& code)
{
    std::vector<PreprocessorLine> lines;
    std::string::size_type start = 0;
    while (start < code.size()) {
        std::string::size_type end = code.find('\n', start);
        while (end != std::string::npos) {
            // Steps back over a carriage return, so that a backslash before a Windows line end
            // also continues the line.
            std::string::size_type last = end;
            if (last > start && code[last - 1] == '\r')
                --last;
            if (last == start || code[last - 1] != '\\')
                break;
            end = code.find('\n', end + 1);
        }
        // The last line may have no line end, and a continued one may run to the end of the code.
        if (end == std::string::npos)
            end = code.size();

        // Only the position is final here; analysePreprocessorLines sets presence, depth, segment
        // and group.
        PreprocessorLine line = {start, end, false, std::string(), std::string(), 0, Presence::kept, 0, -1, -1};
        const std::string text = trimmed(code.substr(start, end - start));
        if (!text.empty() && text[0] == '#') {
            line.isDirective = true;
            const std::string afterHash = trimmed(text.substr(1));
            line.directive = leadingName(afterHash);
            line.argument = trimmed(afterHash.substr(line.directive.size()));
        }
        lines.push_back(line);
        // Steps over the line end, which belongs to no line; code that ends in one gives no extra
        // empty line.
        start = end + 1;
    }
    return lines;
}

// The conditional groups that a line stands in.
struct Group {
    Condition branch; // of the part being read
    bool taken;       // an earlier part or this one is surely compiled
    bool maybeTaken;  // an earlier part or this one may be compiled
    int open;         // its number among the open groups, or -1 while its parts are all settled
    int branchIndex;  // the part being read, counted from the first open one

    // taken and maybeTaken only go from false to true, so each later part can tell what came
    // before it.
    void enter(Condition condition)
    {
        branch = condition;
        taken = taken || condition == Condition::yes;
        maybeTaken = maybeTaken || condition == Condition::unknown;
    }
};

// Looks at the outermost `count` groups. #elif, #else and #endif leave out their own group, as
// they depend only on what surrounds it. One skipped part outweighs any number of open ones,
// whatever their order.
Presence presenceIn(const std::vector<Group>& groups, std::size_t count)
{
    Presence presence = Presence::kept;
    for (std::size_t i = 0; i < count; ++i) {
        if (groups[i].branch == Condition::no)
            return Presence::skipped;
        if (groups[i].branch == Condition::unknown)
            presence = Presence::uncertain;
    }
    return presence;
}

} // namespace

MacroTable::MacroTable(const std::vector<std::string>& maybeDefined)
    : maybeDefined(maybeDefined)
{
}

void MacroTable::apply(const PreprocessorLine& line)
{
    if (line.presence == Presence::skipped || (line.directive != "define" && line.directive != "undef"))
        return;
    const std::string name = leadingName(line.argument);
    if (name.empty())
        return;
    const auto known = macros.find(name);
    // Once uncertain, a name stays so: a later kept #define only adds its body, and a later #undef
    // removes nothing.
    if (line.presence == Presence::uncertain || (known != macros.end() && !known->second.certain)) {
        // A macro that was certain keeps its body: defined as 1, then as 2 in an open part, it
        // holds both. A name first met in an open #undef is entered too, with an empty body.
        Macro& macro = macros[name];
        macro.certain = false;
        // What it may stand for: every body seen, so that the reader can tell what it may hide.
        if (line.directive == "define")
            macro.body += " " + line.argument.substr(name.size());
        return;
    }
    if (line.directive == "undef") {
        macros.erase(name);
        return;
    }
    Macro macro;
    std::string rest = line.argument.substr(name.size());
    // The rest is not trimmed before this test, because only a bracket directly after the name
    // starts parameters: F(x) has one, while F (x) is a plain macro with the body (x).
    if (!rest.empty() && rest[0] == '(') {
        macro.functionLike = true;
        const std::string::size_type close = rest.find(')');
        // Without a closing bracket, the whole rest counts as parameters and the body is empty.
        std::string parameters = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        // For "a,b" the pieces start at 0 and 2, and the next start, 4, is past the size of 3.
        // Empty brackets give one empty piece, which is dropped.
        for (std::string::size_type at = 0; at <= parameters.size();) {
            std::string::size_type comma = parameters.find(',', at);
            if (comma == std::string::npos)
                comma = parameters.size();
            const std::string parameter = trimmed(parameters.substr(at, comma - at));
            if (!parameter.empty())
                macro.parameters.push_back(parameter);
            at = comma + 1;
        }
        rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
    }
    macro.body = trimmed(rest);
    macros[name] = macro;
}

const Macro* MacroTable::find(const std::string& name) const
{
    // The pointer leads into the table, so it must not be kept across a later apply, which may
    // erase or change the macro.
    const auto known = macros.find(name);
    return known != macros.end() ? &known->second : nullptr;
}

Condition MacroTable::isDefined(const std::string& name) const
{
    // The table is asked first, so a kept #define settles even a name listed in maybeDefined.
    if (const Macro* macro = find(name))
        return macro->certain ? Condition::yes : Condition::unknown;
    const bool compilers = name.compare(0, 3, "GL_") == 0 || name.compare(0, 2, "__") == 0;
    if (name.empty() || compilers || std::find(maybeDefined.begin(), maybeDefined.end(), name) != maybeDefined.end())
        return Condition::unknown;
    return Condition::no;
}

Condition MacroTable::evaluate(const std::string& expression) const
{
    // `defined` first, then the macros' values, as the preprocessor does.
    std::vector<std::string> tokens;
    const std::vector<std::string> written = expressionTokens(expression);
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] != "defined") {
            tokens.push_back(written[i]);
            continue;
        }
        const bool bracketed = i + 1 < written.size() && written[i + 1] == "(";
        // For "defined ( A )" at 0 the operand is at 2 and i ends on 3, the closing bracket; for
        // "defined A" both are 1.
        const std::size_t name = i + (bracketed ? 2 : 1);
        if (name >= written.size() || (bracketed && (name + 1 >= written.size() || written[name + 1] != ")")))
            return Condition::unknown;
        const Condition defined = isDefined(written[name]);
        tokens.push_back(defined == Condition::unknown ? openValue : defined == Condition::yes ? "1" : "0");
        i = name + (bracketed ? 1 : 0);
    }
    // Each round replaces one level: with A as B and B as 3, A becomes B, then 3, and a third
    // round changes nothing. Macros that name each other never settle; the name left after 32
    // rounds makes the reader fail, so the answer is unknown.
    for (int round = 0; round < 32; ++round) {
        std::vector<std::string> expanded;
        bool changed = false;
        for (const std::string& token : tokens) {
            const Macro* macro = isNameStart(token[0]) ? find(token) : nullptr;
            if (macro == nullptr) {
                // A name that is no macro (an error in GLSL) is not worked out.
                expanded.push_back(isNameStart(token[0]) ? openValue : token);
                continue;
            }
            // Arguments are not expanded here, so one such macro leaves the whole expression
            // unknown, even where the rest would settle it.
            if (!macro->certain || macro->functionLike)
                return Condition::unknown;
            const std::vector<std::string> body = expressionTokens(macro->body);
            expanded.insert(expanded.end(), body.begin(), body.end());
            changed = true;
        }
        tokens.swap(expanded);
        if (!changed)
            break;
    }
    const Value value = ExpressionReader(tokens).value();
    return !value.known ? Condition::unknown : value.number != 0 ? Condition::yes : Condition::no;
}

PreprocessorLines analysePreprocessorLines(const std::string& code, const std::vector<std::string>& maybeDefined)
{
    PreprocessorLines result;
    result.lines = splitLines(code);
    MacroTable macros(maybeDefined);
    std::vector<Group> groups;
    int segment = 0;

    // The innermost open group and its part, for the lines read now.
    const auto innermostOpen = [&groups](PreprocessorLine& line) {
        for (auto group = groups.rbegin(); group != groups.rend(); ++group)
            if (group->open >= 0) {
                line.group = group->open;
                line.branch = group->branchIndex;
                return;
            }
    };
    // A group becomes open at its first part whose condition the text leaves open.
    const auto openIfUnsettled = [&](Group& group, Condition condition) {
        if (group.open >= 0 || condition != Condition::unknown)
            return;
        OpenGroup open = {-1, -1, std::vector<Condition>(), false};
        // Starts one past the top, because the group itself is already on the stack.
        for (auto outer = groups.rbegin() + 1; outer < groups.rend(); ++outer)
            if (outer->open >= 0) {
                open.parent = outer->open;
                open.parentBranch = outer->branchIndex;
                break;
            }
        group.open = static_cast<int>(result.groups.size());
        // Earlier parts were surely skipped and are not recorded, so counting starts here:
        // nextPart makes this part 0.
        group.branchIndex = -1;
        result.groups.push_back(open);
    };
    const auto nextPart = [&](Group& group, bool exhaustive) {
        // A settled group splits nothing, so its lines keep the segment around them. With X open,
        // the lines a, #if X, b, #else, c, #endif, d get the segments 0, 0, 1, 2, 2, 3, 3.
        if (group.open < 0)
            return;
        ++segment;
        std::vector<Condition>& parts = result.groups[group.open].parts;
        group.branchIndex = static_cast<int>(parts.size());
        parts.push_back(group.branch);
        result.groups[group.open].exhaustive = result.groups[group.open].exhaustive || exhaustive;
    };

    for (PreprocessorLine& line : result.lines) {
        const std::string& directive = line.directive;
        line.depth = static_cast<int>(groups.size());
        if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
            line.presence = presenceIn(groups, groups.size());
            Condition condition = Condition::no;
            // In skipped code the condition is not read and counts as no. The group is still
            // pushed, so that its own #endif closes it and not an outer one.
            if (line.presence != Presence::skipped) {
                condition = directive == "if" ? macros.evaluate(line.argument) : macros.isDefined(leadingName(line.argument));
                // An unknown condition stays unknown when turned round.
                if (directive == "ifndef" && condition != Condition::unknown)
                    condition = condition == Condition::yes ? Condition::no : Condition::yes;
            }
            // The #if line belongs to the code before its group, so its segment and group are set
            // before the push.
            line.segment = segment;
            innermostOpen(line);
            groups.push_back(Group{Condition::unknown, false, false, -1, -1});
            groups.back().enter(condition);
            openIfUnsettled(groups.back(), condition);
            nextPart(groups.back(), false);
            continue;
        }
        // Outside any group these directives fall through and are treated as ordinary lines.
        if (!groups.empty() && (directive == "elif" || directive == "else" || directive == "endif")) {
            Group& group = groups.back();
            line.presence = presenceIn(groups, groups.size() - 1);
            line.depth = static_cast<int>(groups.size()) - 1;
            if (directive == "endif") {
                // What follows an open group must not share a segment with its last part.
                if (group.open >= 0)
                    ++segment;
                line.segment = segment;
                groups.pop_back();
                innermostOpen(line);
                continue;
            }
            Condition condition = Condition::yes;
            if (directive == "elif")
                condition = line.presence == Presence::skipped ? Condition::no : macros.evaluate(line.argument);
            // Noted before the condition is lowered. In #if 0, #elif X, #else with X open, the
            // #else is yes and makes the group exhaustive, then becomes unknown because X may have
            // been taken. The recorded parts are unknown and unknown, from the #elif on.
            const bool exhaustive = condition == Condition::yes;
            if (group.taken)
                condition = Condition::no;
            else if (group.maybeTaken && condition == Condition::yes)
                condition = Condition::unknown;
            // The order matters: nextPart records the branch set by enter and needs the number
            // given by openIfUnsettled. The segment is read last, so that #elif and #else count to
            // the part they begin.
            group.enter(condition);
            openIfUnsettled(group, condition);
            nextPart(group, exhaustive);
            line.segment = segment;
            innermostOpen(line);
            continue;
        }
        line.presence = presenceIn(groups, groups.size());
        line.segment = segment;
        innermostOpen(line);
        // apply reads the presence set above. Macros change nowhere else, so each condition sees
        // just the definitions before it.
        if (line.isDirective)
            macros.apply(line);
    }
    return result;
}

} // namespace tovrel
