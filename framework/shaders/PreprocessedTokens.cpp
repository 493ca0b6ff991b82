#include "PreprocessedTokens.h"

#include "GLSLText.h"
#include "PreprocessorLines.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tovrel {

namespace {

// Expansions deeper than this are taken for a macro that does not end.
const int deepestExpansion = 64;

// A token as written: in the source, or in a macro's body.
struct Piece {
    TokenKind kind;
    std::string text;
    std::string::size_type end; // in the source; unused in a body
    std::size_t line;           // in the source; unused in a body
};

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The length of a line splice (a backslash before a line end) at `i`, or 0.
std::string::size_type spliceAt(const std::string& text, std::string::size_type i, std::string::size_type end)
{
    if (text[i] != '\\')
        return 0;
    if (i + 1 < end && text[i + 1] == '\n')
        return 2;
    return i + 2 < end && text[i + 1] == '\r' && text[i + 2] == '\n' ? 3 : 0;
}

// The tokens of text[begin, end): names, numbers and single characters of punctuation, with line
// splices taken out, as the preprocessor does before anything else.
void tokenise(const std::string& text, std::string::size_type begin, std::string::size_type end, std::size_t line,
              std::vector<Piece>& pieces)
{
    std::string::size_type i = begin;
    // Where the next character is, past any splices at `at`.
    const auto skipSplices = [&](std::string::size_type at) {
        while (at < end && spliceAt(text, at, end) != 0)
            at += spliceAt(text, at, end);
        return at;
    };
    while ((i = skipSplices(i)) < end) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
            continue;
        }
        Piece piece = {TokenKind::punctuation, std::string(1, c), 0, line};
        if (isNameStart(c) || isDigit(c) || (c == '.' && skipSplices(i + 1) < end && isDigit(text[skipSplices(i + 1)]))) {
            piece.kind = isNameStart(c) ? TokenKind::name : TokenKind::number;
            const bool hexadecimal = text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0;
            std::string::size_type next = skipSplices(i + 1);
            while (next < end) {
                const char d = text[next];
                const char last = piece.text.back();
                const bool exponentSign =
                    (d == '+' || d == '-') && !hexadecimal && (last == 'e' || last == 'E') && piece.kind == TokenKind::number;
                if (!(isNameCharacter(d) || (piece.kind == TokenKind::number && (d == '.' || exponentSign))))
                    break;
                piece.text += d;
                i = next;
                next = skipSplices(next + 1);
            }
        }
        piece.end = ++i;
        pieces.push_back(piece);
    }
}

std::vector<Piece> bodyPieces(const std::string& body)
{
    std::vector<Piece> pieces;
    tokenise(body, 0, body.size(), 0, pieces);
    return pieces;
}

// Whether a macro's body may hide a brace of the code's structure.
bool hasBrace(const std::string& body)
{
    return body.find_first_of("{}") != std::string::npos;
}

// The pieces of a function-like macro's use from the "(" at `open`: its arguments, split at the
// commas between them. Returns the index of the closing bracket, or pieces.size() when there is
// none.
std::size_t readArguments(const std::vector<Piece>& pieces, std::size_t open, std::vector<std::vector<Piece>>& arguments)
{
    int depth = 0;
    arguments.assign(1, std::vector<Piece>());
    for (std::size_t p = open; p < pieces.size(); ++p) {
        const std::string& text = pieces[p].text;
        if (text == "(" && depth++ == 0)
            continue;
        if (text == ")" && --depth == 0)
            return p;
        if (text == "," && depth == 1)
            arguments.emplace_back();
        else
            arguments.back().push_back(pieces[p]);
    }
    return pieces.size();
}

// Expands macros as the preprocessor does, following #define and #undef line by line.
class Expander {
public:
    Expander(const PreprocessorLines& analysis, PreprocessedTokens& result)
        : analysis(analysis)
        , result(result)
    {
    }

    // Expands `pieces` into `out`: false when a macro among them cannot be expanded with
    // certainty here.
    bool expand(const std::vector<Piece>& pieces, std::vector<Piece>& out, int depth)
    {
        if (depth > deepestExpansion)
            return false;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const Piece& piece = pieces[p];
            const Macro* macro = piece.kind == TokenKind::name && hidden.count(piece.text) == 0 ? macros.find(piece.text) : nullptr;
            if (macro == nullptr) {
                out.push_back(piece);
                continue;
            }
            std::vector<std::vector<Piece>> arguments;
            std::size_t close = p;
            if (macro->functionLike) {
                if (p + 1 >= pieces.size() || pieces[p + 1].text != "(") {
                    // A name of a function-like macro without arguments here: the arguments may
                    // follow beyond these pieces.
                    if (depth > 0 && p + 1 == pieces.size())
                        return false;
                    out.push_back(piece);
                    continue;
                }
                close = readArguments(pieces, p + 1, arguments);
                if (close == pieces.size())
                    return false;
            }
            if (!replace(piece.text, *macro, arguments, out, depth))
                return false;
            p = close;
        }
        return true;
    }

    // Expands the source's own pieces into the result's tokens.
    void expandSource(const std::vector<Piece>& pieces, std::vector<std::size_t>& tokenLines)
    {
        std::size_t nextLine = 0;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const Piece& piece = pieces[p];
            for (; nextLine < piece.line; ++nextLine)
                macros.apply(analysis.lines[nextLine]);
            const Macro* macro = piece.kind == TokenKind::name ? macros.find(piece.text) : nullptr;
            if (macro == nullptr) {
                emit(piece, piece.end, true, false, tokenLines);
                continue;
            }
            if (!macro->certain) {
                result.readable = result.readable && !hasBrace(macro->body);
                emit(piece, piece.end, true, true, tokenLines);
                continue;
            }
            std::size_t close = p;
            std::vector<std::vector<Piece>> arguments;
            if (macro->functionLike) {
                if (p + 1 >= pieces.size() || pieces[p + 1].text != "(") {
                    emit(piece, piece.end, true, false, tokenLines);
                    continue;
                }
                close = readArguments(pieces, p + 1, arguments);
                // Arguments across a directive may be read differently by the preprocessor.
                if (close == pieces.size() || directivesBefore(pieces[close].line) != directivesBefore(piece.line)) {
                    result.readable = result.readable && !hasBrace(macro->body);
                    emit(piece, piece.end, true, true, tokenLines);
                    continue;
                }
            }
            std::vector<Piece> expansion;
            const bool expanded = replace(piece.text, *macro, arguments, expansion, 0);
            // An expansion that ends in a function-like macro's name takes its arguments from the
            // source after it, which this reading does not follow.
            const Macro* last = expansion.empty() ? nullptr : macros.find(expansion.back().text);
            if (!expanded || (last != nullptr && last->functionLike)) {
                result.readable = result.readable && !hasBrace(macro->body);
                for (std::size_t q = p; q <= close; ++q)
                    emit(pieces[q], pieces[q].end, true, true, tokenLines);
            } else {
                for (std::size_t e = 0; e < expansion.size(); ++e)
                    emit(expansion[e], pieces[close].end, e + 1 == expansion.size(), false, tokenLines, piece.line);
            }
            p = close;
        }
    }

private:
    // The body of `macro`, its parameters replaced by their arguments, expanded again.
    bool replace(const std::string& name, const Macro& macro, std::vector<std::vector<Piece>>& arguments,
                 std::vector<Piece>& out, int depth)
    {
        // Stringising and pasting are not followed.
        if (macro.body.find('#') != std::string::npos)
            return false;
        std::vector<Piece> body = bodyPieces(macro.body);
        if (macro.functionLike) {
            if (arguments.size() == 1 && arguments[0].empty() && macro.parameters.empty())
                arguments.clear();
            if (arguments.size() != macro.parameters.size())
                return false;
            std::vector<Piece> replaced;
            for (const Piece& piece : body) {
                const auto parameter = std::find(macro.parameters.begin(), macro.parameters.end(), piece.text);
                if (parameter == macro.parameters.end()) {
                    replaced.push_back(piece);
                    continue;
                }
                // Arguments are expanded before they are put in.
                std::vector<Piece> argument;
                if (!expand(arguments[static_cast<std::size_t>(parameter - macro.parameters.begin())], argument, depth + 1))
                    return false;
                replaced.insert(replaced.end(), argument.begin(), argument.end());
            }
            body.swap(replaced);
        }
        hidden.insert(name);
        const bool expanded = expand(body, out, depth + 1);
        hidden.erase(name);
        return expanded;
    }

    int directivesBefore(std::size_t line)
    {
        if (directiveCounts.empty()) {
            int count = 0;
            for (const PreprocessorLine& each : analysis.lines) {
                directiveCounts.push_back(count);
                count += each.isDirective ? 1 : 0;
            }
        }
        return directiveCounts[line];
    }

    void emit(const Piece& piece, std::string::size_type end, bool endsUse, bool uncertain,
              std::vector<std::size_t>& tokenLines, std::size_t line = static_cast<std::size_t>(-1))
    {
        const std::size_t at = line == static_cast<std::size_t>(-1) ? piece.line : line;
        result.tokens.push_back({piece.kind, piece.text, end, endsUse, uncertain, analysis.lines[at].segment});
        tokenLines.push_back(at);
    }

    const PreprocessorLines& analysis;
    PreprocessedTokens& result;
    MacroTable macros;
    std::set<std::string> hidden;
    std::vector<int> directiveCounts;
};

// How much a token opens or closes of each kind of bracket: ( [ {.
std::array<int, 3> bracketDelta(const std::string& text)
{
    static const char opening[] = "([{";
    static const char closing[] = ")]}";
    std::array<int, 3> delta = {0, 0, 0};
    if (text.size() == 1)
        for (int kind = 0; kind < 3; ++kind)
            delta[kind] = text[0] == opening[kind] ? 1 : text[0] == closing[kind] ? -1 : 0;
    return delta;
}

// Which parts of the open groups the tokens are read from (see preprocessedTokens). False when
// the parts of a group do not leave the code's structure the same.
bool chooseParts(const PreprocessorLines& analysis, const std::vector<PreprocessedToken>& tokens,
                 const std::vector<std::size_t>& tokenLines, std::vector<std::vector<bool>>& kept)
{
    const std::vector<OpenGroup>& groups = analysis.groups;
    std::vector<std::vector<std::array<int, 3>>> deltas(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        deltas[g].assign(groups[g].parts.size(), std::array<int, 3>{0, 0, 0});
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const std::array<int, 3> delta = bracketDelta(tokens[t].text);
        if (delta == std::array<int, 3>{0, 0, 0})
            continue;
        const PreprocessorLine& line = analysis.lines[tokenLines[t]];
        for (int g = line.group, b = line.branch; g >= 0; b = groups[g].parentBranch, g = groups[g].parent)
            for (int kind = 0; kind < 3; ++kind)
                deltas[g][b][kind] += delta[kind];
    }
    kept.assign(groups.size(), std::vector<bool>());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The parts the preprocessor may take, and the empty one when it may take none.
        std::vector<std::size_t> possible;
        for (std::size_t b = 0; b < groups[g].parts.size(); ++b)
            if (groups[g].parts[b] != Condition::no)
                possible.push_back(b);
        const bool balanced = std::all_of(possible.begin(), possible.end(),
                                          [&](std::size_t b) { return deltas[g][b] == std::array<int, 3>{0, 0, 0}; });
        kept[g].assign(groups[g].parts.size(), balanced);
        if (balanced || possible.empty())
            continue;
        const std::array<int, 3>& first = deltas[g][possible[0]];
        const bool same = std::all_of(possible.begin(), possible.end(), [&](std::size_t b) { return deltas[g][b] == first; });
        // Braces that differ, or that the parts open alike, would leave the scopes to a guess.
        if (!same || !groups[g].exhaustive || first[2] != 0)
            return false;
        kept[g][possible[0]] = true;
    }
    return true;
}

} // namespace

PreprocessedTokens preprocessedTokens(const std::string& code)
{
    const PreprocessorLines analysis = analysePreprocessorLines(code);
    std::vector<Piece> pieces;
    pieces.reserve(code.size() / 4);
    for (std::size_t l = 0; l < analysis.lines.size(); ++l) {
        const PreprocessorLine& line = analysis.lines[l];
        if (!line.isDirective && line.presence != Presence::skipped)
            tokenise(code, line.start, line.end, l, pieces);
    }
    PreprocessedTokens expanded;
    std::vector<std::size_t> tokenLines;
    expanded.tokens.reserve(pieces.size());
    tokenLines.reserve(pieces.size());
    Expander(analysis, expanded).expandSource(pieces, tokenLines);

    std::vector<std::vector<bool>> kept;
    PreprocessedTokens result;
    result.tokens.reserve(expanded.tokens.size());
    for (const PreprocessorLine& line : analysis.lines)
        if (line.directive == "define")
            result.macroNames.insert(leadingName(line.argument));
    if (!expanded.readable || !chooseParts(analysis, expanded.tokens, tokenLines, kept)) {
        result.readable = false;
        return result;
    }
    for (std::size_t t = 0; t < expanded.tokens.size(); ++t) {
        const PreprocessorLine& line = analysis.lines[tokenLines[t]];
        bool keep = true;
        for (int g = line.group, b = line.branch; g >= 0 && keep; b = analysis.groups[g].parentBranch, g = analysis.groups[g].parent)
            keep = kept[g][b];
        if (keep)
            result.tokens.push_back(std::move(expanded.tokens[t]));
    }
    return result;
}

} // namespace tovrel
