#include "ZeroInitialise.h"

#include "GLSLText.h"
#include "PreprocessedTokens.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace tovrel {

namespace {

// Arrays larger than this are left alone: their constructor of zeros would fill a long line of
// text for the compiler to read, and shaders keep such tables as constants with values anyway.
const long largestZeroedArray = 256;

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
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
    // Most names are no type: their first letter tells.
    if (type.empty() || std::string("fiubvm").find(type[0]) == std::string::npos)
        return std::string();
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

// Qualifiers that a variable with a zero may have at file scope: the others make it an input, an
// output, a uniform or a constant, which keep what they are.
bool isPrecisionQualifier(const std::string& word)
{
    static const char* const qualifiers[] = {"highp", "mediump", "lowp", "precise"};
    return std::find(std::begin(qualifiers), std::end(qualifiers), word) != std::end(qualifiers);
}

bool isStorageQualifier(const std::string& word)
{
    static const char* const qualifiers[] = {"uniform",  "in",     "out",           "inout", "varying",
                                             "attribute", "const",  "buffer",        "shared", "centroid",
                                             "flat",      "smooth", "noperspective", "patch", "sample",
                                             "invariant", "layout", "subroutine"};
    return std::find(std::begin(qualifiers), std::end(qualifiers), word) != std::end(qualifiers);
}

// One pass over the tokens of a source as the compiler reads them that collects the insertions,
// each one at the end of a token in the source, so that no line break moves.
class Initialiser {
public:
    Initialiser(const std::string& source, const std::vector<std::string>& entryPoints)
        : source(source)
        , entryPoints(entryPoints)
    {
        PreprocessedTokens preprocessed = preprocessedTokens(withoutComments(source));
        readable = preprocessed.readable;
        tokens.swap(preprocessed.tokens);
        macroNames.swap(preprocessed.macroNames);
        collectConstants();
    }

    std::string result()
    {
        if (!readable || std::count_if(tokens.begin(), tokens.end(), [](const PreprocessedToken& t) { return t.text == "{"; }) !=
                             std::count_if(tokens.begin(), tokens.end(), [](const PreprocessedToken& t) { return t.text == "}"; }))
            return source;
        walk();
        std::stable_sort(insertions.begin(), insertions.end(),
                         [](const Insertion& a, const Insertion& b) { return a.first < b.first; });
        std::string text;
        std::string::size_type copied = 0;
        for (const auto& insertion : insertions) {
            if (namesAMacro(insertion.second))
                continue;
            text.append(source, copied, insertion.first - copied);
            text += insertion.second;
            copied = insertion.first;
        }
        text.append(source, copied, std::string::npos);
        return text;
    }

private:
    typedef std::pair<std::string::size_type, std::string> Insertion;

    const std::string& text(std::size_t t) const
    {
        static const std::string none;
        return t < tokens.size() ? tokens[t].text : none;
    }

    // Whether token `t` is `word`, a literal: its length is compared first, as most tokens are
    // one character of punctuation.
    template <std::size_t length>
    bool is(std::size_t t, const char (&word)[length]) const
    {
        return t < tokens.size() && tokens[t].text.size() == length - 1 && tokens[t].text.compare(word) == 0;
    }
    bool is(std::size_t t, const std::string& word) const { return t < tokens.size() && tokens[t].text == word; }

    bool isName(std::size_t t) const { return t < tokens.size() && tokens[t].kind == TokenKind::name; }

    bool isType(std::size_t t) const
    {
        return isName(t) && (!builtInZero(text(t)).empty() || structZeros.count(text(t)) != 0);
    }

    // Whether the tokens from `first` to `last` reach the compiler together as they are read here.
    bool certain(std::size_t first, std::size_t last) const
    {
        if (last >= tokens.size())
            return false;
        for (std::size_t t = first; t <= last; ++t)
            if (tokens[t].uncertain || tokens[t].segment != tokens[first].segment)
                return false;
        return true;
    }

    // Whether `inserted` holds a name that the source defines as a macro (a struct named as a
    // function-like macro is), which the preprocessor would expand.
    bool namesAMacro(const std::string& inserted) const
    {
        for (std::string::size_type i = 0; i < inserted.size();) {
            if (!isNameStart(inserted[i])) {
                ++i;
                continue;
            }
            std::string::size_type end = i;
            while (end < inserted.size() && isNameCharacter(inserted[end]))
                ++end;
            if (macroNames.count(inserted.substr(i, end - i)) != 0)
                return true;
            i = end;
        }
        return false;
    }

    // Inserts `insertion` after token `t`, where text put in the source follows it directly.
    void insertAfter(std::size_t t, const std::string& insertion)
    {
        if (tokens[t].endsUse)
            insertions.emplace_back(tokens[t].end, insertion);
    }

    // The bracket that closes the one at `open`, or the end of the tokens.
    std::size_t matching(std::size_t open) const
    {
        const std::string& opener = text(open);
        const std::string closer = opener == "(" ? ")" : opener == "[" ? "]" : "}";
        int depth = 0;
        for (std::size_t t = open; t < tokens.size(); ++t) {
            if (tokens[t].text == opener)
                ++depth;
            else if (is(t, closer) && --depth == 0)
                return t;
        }
        return tokens.size();
    }

    // The integer constants that array sizes may name besides macros: `const int N = 4;`. A name
    // given two different values is known by neither.
    void collectConstants()
    {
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
            const std::string& size = text(open + 1);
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

    // The declarators of a declaration of `type` that starts at token `first`, from token `t` just
    // after the type: each one without an initialiser gets the type's zero when `zeroed`, and when
    // the whole declaration is read for sure. Returns the index of the token after them.
    std::size_t declarators(const std::string& type, std::size_t first, std::size_t t, bool zeroed)
    {
        ArraySize typeArray;
        if (is(t, "[")) {
            typeArray = arraySize(t);
            t = matching(t) + 1;
        }
        std::vector<Insertion> zeros;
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
                if (!zero.empty() && tokens[last].endsUse)
                    zeros.emplace_back(tokens[last].end, " = " + zero);
            }
            if (!is(next, ",")) {
                if (zeroed && certain(first, next))
                    insertions.insert(insertions.end(), zeros.begin(), zeros.end());
                return next;
            }
            t = next + 1;
        }
        return t;
    }

    // Whether the declaration whose first token after its qualifiers is `t` has a qualifier that
    // keeps its variables as they are: an input, an output, a uniform, a constant.
    bool storageQualified(std::size_t t) const
    {
        for (; t > 0; --t) {
            const std::string& word = text(t - 1);
            if (word == ")" || isStorageQualifier(word))
                return true;
            if (!isPrecisionQualifier(word))
                return false;
        }
        return false;
    }

    // The struct declaration at `t` ("struct", its name, its members): its name is a type from
    // here on, with a zero when every member has one. The variables declared with it are zeroed
    // when `zeroed`. Returns the index of the token after the members or those variables.
    std::size_t structure(std::size_t t, bool zeroed)
    {
        std::size_t open = t + 1;
        const std::string name = isName(open) ? text(open++) : std::string();
        if (!is(open, "{"))
            return open;
        const std::size_t close = matching(open);
        if (!name.empty())
            structZeros[name] = certain(t, close) ? membersZero(name, open + 1, close) : std::string();
        return declarators(name, t, close + 1, zeroed);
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

    // Follows the scopes: at file scope struct declarations, function definitions and variables
    // without a qualifier that keeps them; in a function body every declaration of a known type.
    void walk()
    {
        // For each open brace, whether it opened code (a function body or a block in one), rather
        // than an interface block or an initialiser list at file scope.
        std::vector<bool> scopes;
        std::size_t t = 0;
        while (t < tokens.size()) {
            const bool inCode = !scopes.empty() && scopes.back();
            const bool fileScope = scopes.empty();
            if (is(t, "struct")) {
                t = structure(t, inCode || (fileScope && !storageQualified(t)));
            } else if (fileScope && isName(t) && is(t + 1, "(")) {
                const std::size_t close = matching(t + 1);
                if (!is(close + 1, "{")) {
                    t = close + 1;
                    continue;
                }
                if (std::find(entryPoints.begin(), entryPoints.end(), text(t)) != entryPoints.end() &&
                    certain(t, close + 1)) {
                    const std::string zeros = outParameterZeros(t + 1, close);
                    if (!zeros.empty())
                        insertAfter(close + 1, zeros);
                }
                scopes.push_back(true);
                t = close + 2;
            } else if ((inCode || fileScope) && isType(t)) {
                std::size_t name = t + 1;
                if (is(name, "["))
                    name = matching(name) + 1;
                if (isName(name) && is(name + 1, "("))
                    t = fileScope ? t + 1 : matching(name + 1) + 1; // a function, or its declaration
                else if (isName(name))
                    t = declarators(text(t), t, t + 1, inCode || !storageQualified(t));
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
    bool readable = true;
    std::vector<PreprocessedToken> tokens;
    std::set<std::string> macroNames;
    // Integer constants by name; -1 for a name with two values.
    std::map<std::string, long> constants;
    // The zero of each struct declared so far, by its name; empty for one without.
    std::map<std::string, std::string> structZeros;
    // Text to insert, by its place in the source.
    std::vector<Insertion> insertions;
};

} // namespace

std::string zeroInitialise(const std::string& source, const std::vector<std::string>& entryPoints)
{
    return Initialiser(source, entryPoints).result();
}

} // namespace tovrel
