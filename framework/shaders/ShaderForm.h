#pragma once

#include <string>

// What a fragment shader is, read from its text: the playground form it is written in, its
// #version line and the #extension lines that open it. Strings only. A leading byte order mark
// (base/ByteOrderMark.h) is no part of the text.

namespace tovrel {

// - A shader with a #version of its own is compiled unchanged.
// - One with a function mainImage and no function main is the playgrounds' mainImage form.
// - One with its own main but no #version is the WebGL 1 form (gl_FragColor, texture2D, varying).
enum class FragmentForm { ownVersion, mainImage, webGL1 };

// Which of the forms above `source` is in. Comments are ignored, and so is a main that the
// preprocessor is sure to skip: one after #if 0, after #ifdef NAME or in the #else part of #ifndef
// NAME, where NAME is not defined there, neither by the source nor by the prelude. Names that begin
// with GL_ or __ may be the compiler's own, so they are never taken for undefined.
FragmentForm fragmentForm(const std::string& source);

// Whether `source` may leave pixels undrawn: the keyword discard stands in its code (comments
// aside; a branch that the preprocessor skips counts, which costs nothing but a copy).
bool mayDiscard(const std::string& source);

// The fragment output of wrapped shaders, which gl_FragColor stands for in the WebGL 1 form: no gl_
// prefix and no double underscore, which both belong to the implementation.
constexpr const char* wrappedOutputName = "parvaneFragColor";

// What the names of the WebGL 1 form stand for in the modern form, as the prelude defines them.
struct Definition {
    const char* name;
    const char* value;
};
extern const Definition webGL1Definitions[3];

// The #extension directives that open a shader: those before its first line of code (code that
// the preprocessor is sure to skip does not count) and outside any #if. GLSL takes them only ahead
// of every declaration, so a text inserted in front of the shader must have them moved above it.
struct LeadingExtensions {
    std::string directives; // the directives, a line each, comments left out
    std::string rest;       // the source with those directives blanked: its lines keep their numbers
};
LeadingExtensions takeLeadingExtensions(const std::string& source);

// The #version line of a shader ("#version 330", "#version 300 es"); empty when it has none.
std::string versionDirective(const std::string& source);

} // namespace tovrel
