#pragma once

#include <string>

// What a GLSL source is made of, character by character: names and comments. Strings only.

namespace tovrel {

// A letter or an underscore: what a name starts with.
bool isNameStart(char c);

// A letter, a digit or an underscore.
bool isNameCharacter(char c);

// The source with its comments replaced by spaces (line ends kept), so that a name in a comment
// is not taken for code and every character keeps its place. A line comment ending in a
// backslash goes on in the next line, as the preprocessor joins such lines before it looks for
// comments.
std::string withoutComments(const std::string& source);

// `text` without the white space at either end.
std::string trimmed(const std::string& text);

// The name at the start of `text`, empty when it starts with something else.
std::string leadingName(const std::string& text);

} // namespace tovrel
