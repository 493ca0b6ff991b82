#pragma once

#include <set>
#include <string>
#include <vector>

// The tokens of a GLSL source as the compiler gets them from the preprocessor, each tied to the
// place in the source where text may be inserted after it. Strings only.

namespace tovrel {

enum class TokenKind { name, number, punctuation };

struct PreprocessedToken {
    TokenKind kind;
    std::string text;
    // Where the token ends in the source; for a token that a macro gave, where the macro's use
    // ends (after its name, or after the bracket that closes its arguments).
    std::string::size_type end;
    // Text inserted at `end` follows this token directly: it is the source's own, or the last
    // one that its macro's use gives.
    bool endsUse;
    // What the token is cannot be told for sure: a macro defined in code the preprocessor may
    // skip, or one that could not be expanded here.
    bool uncertain;
    // The PreprocessorLine segment of the line it is on: tokens of different segments may not
    // reach the compiler together.
    int segment;
};

struct PreprocessedTokens {
    // False when the text does not tell how the code is structured: the parts of a group that the
    // preprocessor may or may not take open or close braces differently, or a macro that may
    // hide a brace.
    bool readable = true;
    std::vector<PreprocessedToken> tokens;
    // Every name that the source defines as a macro somewhere: text inserted with one of them in
    // it would be expanded.
    std::set<std::string> macroNames;
};

// The tokens of `code` (comments blanked: see withoutComments) that reach the compiler. Lines that
// the preprocessor skips give none; macros are expanded where they are used. Of the parts of a
// group that the text leaves open, every part is kept where each one's brackets balance; where
// they all open or close the same brackets, only the first one is, so that what follows is read
// as the compiler reads it whichever part it gets.
PreprocessedTokens preprocessedTokens(const std::string& code);

} // namespace tovrel
