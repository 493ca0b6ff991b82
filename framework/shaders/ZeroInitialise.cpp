#include "ZeroInitialise.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>

namespace tovrel {

namespace {

// Arrays larger than this are left alone: their constructor of zeros would fill a long line of
// text for the compiler to read, and shaders keep such tables as constants with values anyway.
const long largestZeroedArray = 256;

enum class TokenKind { name, number, punctuation };

struct Token {
    TokenKind kind;
    std::string::size_type begin;
    std::string::size_type end;
};

bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isNameCharacter(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Where the preprocessor line that starts at `at` ends: at its line break, lines continued by a
// backslash and comments that span lines included.
std::string::size_type directiveEnd(const std::string& source, std::string::size_type at)
{
    while (at < source.size() && source[at] != '\n') {
        if (source[at] == '\\' && source.compare(at + 1, 1, "\n") == 0) {
            at += 2;
        } else if (source[at] == '\\' && source.compare(at + 1, 2, "\r\n") == 0) {
            at += 3;
        } else if (source.compare(at, 2, "/*") == 0) {
            const std::string::size_type end = source.find("*/", at + 2);
            at = end == std::string::npos ? source.size() : end + 2;
        } else if (source.compare(at, 2, "//") == 0) {
            at = source.find('\n', at);
            return at == std::string::npos ? source.size() : at;
        } else {
            ++at;
        }
    }
    return at;
}

// The code's tokens: names, numbers and single characters of punctuation, with comments and
// preprocessor lines passed over. The preprocessor lines go to `directives`.
void tokenise(const std::string& source, std::vector<Token>& tokens, std::vector<std::string>& directives)
{
    std::string::size_type i = 0;
    // A # starts a directive only as the first token of its line.
    bool lineStart = true;
    while (i < source.size()) {
        const char c = source[i];
        const std::string::size_type begin = i;
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
        } else if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos)
                i = source.size();
        } else if (source.compare(i, 2, "/*") == 0) {
            const std::string::size_type end = source.find("*/", i + 2);
            i = end == std::string::npos ? source.size() : end + 2;
        } else if (c == '#' && lineStart) {
            i = directiveEnd(source, i);
            directives.push_back(source.substr(begin, i - begin));
        } else if (isNameStart(c)) {
            while (i < source.size() && isNameCharacter(source[i]))
                ++i;
            tokens.push_back({TokenKind::name, begin, i});
            lineStart = false;
        } else if (isDigit(c) || (c == '.' && i + 1 < source.size() && isDigit(source[i + 1]))) {
            const bool hexadecimal = source.compare(i, 2, "0x") == 0 || source.compare(i, 2, "0X") == 0;
            ++i;
            while (i < source.size() &&
                   (isNameCharacter(source[i]) || source[i] == '.' ||
                    ((source[i] == '+' || source[i] == '-') && !hexadecimal &&
                     (source[i - 1] == 'e' || source[i - 1] == 'E'))))
                ++i;
            tokens.push_back({TokenKind::number, begin, i});
            lineStart = false;
        } else {
            tokens.push_back({TokenKind::punctuation, begin, ++i});
            lineStart = false;
        }
    }
}

// The value of an integer literal ("4", "0x10", "8u"), or -1 for anything else.
long integerValue(std::string text)
{
    if (!text.empty() && (text.back() == 'u' || text.back() == 'U'))
        text.pop_back();
    if (text.empty() || !isDigit(text[0]))
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 0);
    return *end == '\0' && value >= 0 ? value : -1;
}

// The zero of a built-in type, or empty for a name that is none of those the playgrounds' shaders
// use (samplers and doubles are left out: samplers have no zero, and WebGL has no doubles).
std::string builtInZero(const std::string& type)
{
    if (type == "float")
        return "0.0";
    if (type == "int")
        return "0";
    if (type == "uint")
        return "0u";
    if (type == "bool")
        return "false";
    const auto isSize = [](char c) { return c >= '2' && c <= '4'; };
    static const std::pair<const char*, const char*> vectors[] = {
        {"vec", "0.0"}, {"ivec", "0"}, {"uvec", "0u"}, {"bvec", "false"}};
    for (const auto& vector : vectors) {
        const std::string prefix = vector.first;
        if (type.size() == prefix.size() + 1 && type.compare(0, prefix.size(), prefix) == 0 && isSize(type.back()))
            return type + "(" + vector.second + ")";
    }
    const bool square = type.size() == 4 && isSize(type[3]);
    const bool columnsByRows = type.size() == 6 && isSize(type[3]) && type[4] == 'x' && isSize(type[5]);
    if (type.compare(0, 3, "mat") == 0 && (square || columnsByRows))
        return type + "(0.0)";
    return std::string();
}

bool isQualifier(const std::string& word)
{
    static const char* const qualifiers[] = {"in", "out", "inout", "const", "highp", "mediump", "lowp", "precise"};
    return std::find(std::begin(qualifiers), std::end(qualifiers), word) != std::end(qualifiers);
}

// The brackets after a type or a declarator's name, when there are any: the array's size where
// it is known.
struct ArraySize {
    bool present = false;
    long size = -1;
};

// One pass over the tokens of a source that collects the insertions, each one at the end of a
// token, so that no line break moves.
class Initialiser {
public:
    Initialiser(const std::string& source, const std::vector<std::string>& entryPoints)
        : source(source)
        , entryPoints(entryPoints)
    {
        std::vector<std::string> directives;
        tokenise(source, tokens, directives);
        collectConstants(directives);
    }

    std::string result()
    {
        if (std::count_if(tokens.begin(), tokens.end(), [this](const Token& t) { return is(t, "{"); }) !=
            std::count_if(tokens.begin(), tokens.end(), [this](const Token& t) { return is(t, "}"); }))
            return source;
        walk();
        std::string text;
        std::string::size_type copied = 0;
        for (const auto& insertion : insertions) {
            text.append(source, copied, insertion.first - copied);
            text += insertion.second;
            copied = insertion.first;
        }
        text.append(source, copied, std::string::npos);
        return text;
    }

private:
    std::string text(std::size_t t) const
    {
        return t < tokens.size() ? source.substr(tokens[t].begin, tokens[t].end - tokens[t].begin) : std::string();
    }

    bool is(const Token& token, const char* word) const
    {
        return source.compare(token.begin, token.end - token.begin, word) == 0;
    }

    bool is(std::size_t t, const char* word) const { return t < tokens.size() && is(tokens[t], word); }

    bool isName(std::size_t t) const { return t < tokens.size() && tokens[t].kind == TokenKind::name; }

    bool isType(std::size_t t) const
    {
        return isName(t) && (!builtInZero(text(t)).empty() || structZeros.count(text(t)) != 0);
    }

    // The bracket that closes the one at `open`, or the end of the tokens.
    std::size_t matching(std::size_t open) const
    {
        const std::string opener = text(open);
        const char* const closer = opener == "(" ? ")" : opener == "[" ? "]" : "}";
        int depth = 0;
        for (std::size_t t = open; t < tokens.size(); ++t) {
            if (is(t, opener.c_str()))
                ++depth;
            else if (is(t, closer) && --depth == 0)
                return t;
        }
        return tokens.size();
    }

    // The integer constants that array sizes may name: `#define N 4` and `const int N = 4;`. A
    // name given two different values is known by neither.
    void collectConstants(const std::vector<std::string>& directives)
    {
        for (const std::string& directive : directives) {
            std::vector<Token> words;
            std::vector<std::string> none;
            tokenise(directive.substr(1), words, none);
            const auto word = [&](std::size_t w) {
                return directive.substr(1 + words[w].begin, words[w].end - words[w].begin);
            };
            if (words.size() == 3 && word(0) == "define" && words[1].kind == TokenKind::name)
                addConstant(word(1), integerValue(word(2)));
        }
        for (std::size_t t = 0; t + 5 < tokens.size(); ++t) {
            if (is(t, "const") && (is(t + 1, "int") || is(t + 1, "uint")) && isName(t + 2) && is(t + 3, "=") &&
                tokens[t + 4].kind == TokenKind::number && is(t + 5, ";"))
                addConstant(text(t + 2), integerValue(text(t + 4)));
        }
    }

    void addConstant(const std::string& name, long value)
    {
        const auto known = constants.find(name);
        if (known == constants.end())
            constants[name] = value;
        else if (known->second != value)
            known->second = -1;
    }

    ArraySize arraySize(std::size_t open) const
    {
        ArraySize array;
        array.present = true;
        if (matching(open) == open + 2) {
            const std::string size = text(open + 1);
            if (tokens[open + 1].kind == TokenKind::number) {
                array.size = integerValue(size);
            } else {
                const auto constant = constants.find(size);
                if (constant != constants.end())
                    array.size = constant->second;
            }
        }
        return array;
    }

    // The zero of `type` with the array brackets that its declaration puts after the type and
    // after the name, or empty when there is none (an unknown size, an array of arrays).
    std::string zeroOf(const std::string& type, const ArraySize& typeArray, const ArraySize& nameArray) const
    {
        const auto known = structZeros.find(type);
        const std::string element = known != structZeros.end() ? known->second : builtInZero(type);
        if (element.empty() || (typeArray.present && nameArray.present))
            return std::string();
        const ArraySize& array = typeArray.present ? typeArray : nameArray;
        if (!array.present)
            return element;
        if (array.size < 1 || array.size > largestZeroedArray)
            return std::string();
        std::string zero = type + "[" + std::to_string(array.size) + "](" + element;
        for (long i = 1; i < array.size; ++i)
            zero += ", " + element;
        return zero + ")";
    }

    // Passes over an initialiser; returns the index of the "," or ";" that ends it.
    std::size_t initialiserEnd(std::size_t t) const
    {
        int depth = 0;
        for (; t < tokens.size(); ++t) {
            if (is(t, "(") || is(t, "[") || is(t, "{")) {
                ++depth;
            } else if (is(t, ")") || is(t, "]") || is(t, "}")) {
                if (depth-- == 0)
                    return t;
            } else if (depth == 0 && (is(t, ",") || is(t, ";"))) {
                return t;
            }
        }
        return t;
    }

    // The declarators of a local declaration of `type`, from token `t` just after the type: each
    // one without an initialiser gets the type's zero. Returns the index of the token after them.
    std::size_t declarators(const std::string& type, std::size_t t)
    {
        ArraySize typeArray;
        if (is(t, "[")) {
            typeArray = arraySize(t);
            t = matching(t) + 1;
        }
        while (isName(t)) {
            std::size_t last = t;
            ArraySize nameArray;
            if (is(t + 1, "[")) {
                nameArray = arraySize(t + 1);
                last = matching(t + 1);
                if (last == tokens.size())
                    return last;
            }
            std::size_t next = last + 1;
            if (is(next, "=")) {
                next = initialiserEnd(next + 1);
            } else {
                const std::string zero = zeroOf(type, typeArray, nameArray);
                if (!zero.empty())
                    insertions.emplace_back(tokens[last].end, " = " + zero);
            }
            if (!is(next, ","))
                return next;
            t = next + 1;
        }
        return t;
    }

    // The struct declaration at `t` ("struct", its name, its members): its name is a type from
    // here on, with a zero when every member has one. Inside a function the variables declared with
    // it are zeroed. Returns the index of the token after the members or those variables.
    std::size_t structure(std::size_t t, bool local)
    {
        std::size_t open = t + 1;
        const std::string name = isName(open) ? text(open++) : std::string();
        if (!is(open, "{"))
            return open;
        const std::size_t close = matching(open);
        if (!name.empty())
            structZeros[name] = membersZero(name, open + 1, close);
        return local ? declarators(name, close + 1) : close + 1;
    }

    // The constructor of the struct `name` from the zeros of the members between tokens `t` and
    // `end`; empty when one of them has none.
    std::string membersZero(const std::string& name, std::size_t t, std::size_t end) const
    {
        std::string zero;
        while (t < end) {
            while (t < end && isQualifier(text(t)))
                ++t;
            if (!isType(t))
                return std::string();
            const std::string type = text(t++);
            ArraySize typeArray;
            if (is(t, "[")) {
                typeArray = arraySize(t);
                t = matching(t) + 1;
            }
            for (;;) {
                if (!isName(t))
                    return std::string();
                ArraySize nameArray;
                if (is(t + 1, "[")) {
                    nameArray = arraySize(t + 1);
                    t = matching(t + 1);
                }
                const std::string member = zeroOf(type, typeArray, nameArray);
                if (member.empty())
                    return std::string();
                zero += (zero.empty() ? "" : ", ") + member;
                if (!is(++t, ","))
                    break;
                ++t;
            }
            if (!is(t++, ";"))
                return std::string();
        }
        return zero.empty() ? std::string() : name + "(" + zero + ")";
    }

    // The assignments of zero to the `out` parameters between the brackets at `open` and `close`.
    std::string outParameterZeros(std::size_t open, std::size_t close) const
    {
        std::string assignments;
        for (std::size_t t = open + 1; t < close; ++t) {
            bool out = false;
            for (; t < close && isQualifier(text(t)); ++t)
                out = out || is(t, "out");
            if (out && isType(t)) {
                const std::string type = text(t++);
                ArraySize typeArray;
                if (is(t, "[")) {
                    typeArray = arraySize(t);
                    t = matching(t) + 1;
                }
                ArraySize nameArray;
                if (isName(t) && is(t + 1, "["))
                    nameArray = arraySize(t + 1);
                const std::string zero = zeroOf(type, typeArray, nameArray);
                if (isName(t) && !zero.empty())
                    assignments += " " + text(t) + " = " + zero + ";";
            }
            while (t < close && !is(t, ","))
                t = is(t, "(") || is(t, "[") ? matching(t) + 1 : t + 1;
        }
        return assignments;
    }

    // Follows the scopes: at file scope only struct declarations and function definitions matter;
    // in a function body every declaration of a known type.
    void walk()
    {
        // For each open brace, whether it opened code (a function body or a block in one), rather
        // than an interface block or an initialiser list at file scope.
        std::vector<bool> scopes;
        std::size_t t = 0;
        while (t < tokens.size()) {
            const bool inCode = !scopes.empty() && scopes.back();
            if (is(t, "struct")) {
                t = structure(t, inCode);
            } else if (scopes.empty() && isName(t) && is(t + 1, "(")) {
                const std::size_t close = matching(t + 1);
                if (!is(close + 1, "{")) {
                    t = close + 1;
                    continue;
                }
                if (std::find(entryPoints.begin(), entryPoints.end(), text(t)) != entryPoints.end()) {
                    const std::string zeros = outParameterZeros(t + 1, close);
                    if (!zeros.empty())
                        insertions.emplace_back(tokens[close + 1].end, zeros);
                }
                scopes.push_back(true);
                t = close + 2;
            } else if (inCode && isType(t)) {
                std::size_t name = t + 1;
                if (is(name, "["))
                    name = matching(name) + 1;
                if (isName(name) && is(name + 1, "("))
                    t = matching(name + 1) + 1; // a function's declaration
                else if (isName(name))
                    t = declarators(text(t), t + 1);
                else
                    ++t;
            } else {
                if (is(t, "{"))
                    scopes.push_back(inCode);
                else if (is(t, "}") && !scopes.empty())
                    scopes.pop_back();
                ++t;
            }
        }
    }

    const std::string& source;
    const std::vector<std::string>& entryPoints;
    std::vector<Token> tokens;
    // Integer constants by name; -1 for a name with two values.
    std::map<std::string, long> constants;
    // The zero of each struct declared so far, by its name; empty for one without.
    std::map<std::string, std::string> structZeros;
    // Text to insert, by its place in the source, in the order of the source.
    std::vector<std::pair<std::string::size_type, std::string>> insertions;
};

} // namespace

std::string zeroInitialiseLocals(const std::string& source, const std::vector<std::string>& entryPoints)
{
    return Initialiser(source, entryPoints).result();
}

} // namespace tovrel
