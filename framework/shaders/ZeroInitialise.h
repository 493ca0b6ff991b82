#pragma once

#include <string>
#include <vector>

namespace tovrel {

// The web playgrounds run shaders with every variable that has no initial value set to zero, and
// their shaders rely on it (`vec3 col; col += ...`, `fragColor += ...`). This gives a whole GLSL
// fragment shader the same start. Strings only.
//
// The code is read as the compiler will get it from the preprocessor: the lines it keeps, with
// macros expanded (`#define V vec3` ... `V col;` is a vec3). Every variable declared without an
// initial value is given the zero of its type where it is declared (`float a = 0.0`,
// `vec3 c = vec3(0.0)`, `uint u = 0u`, `bool b = false`, `mat3 m = mat3(0.0)`), so that one
// declared in a loop starts at zero in every pass: arrays whose size is a literal, an integer
// constant or a macro for one an array constructor of zeros, and variables of structs declared in
// the source the struct's constructor of its members' zeros. That holds for locals and for
// variables at file scope alike, except those that are inputs, outputs, uniforms or constants. The
// `out` parameters of the functions named in `entryPoints` (mainImage, mainCubemap), however they
// are declared, are set to zero at the start of their bodies, on the line of the opening brace.
// Nothing else changes, and no line break is added, so the driver's line numbers still hold.
//
// Where the text does not tell for sure how a declaration reaches the compiler, it is left as it
// is: one with parts under a condition that the text cannot work out (a name the compiler may
// define, GL_ES), one that holds a macro defined in such a part or one that is not expanded here
// (stringising, pasting), a variable whose name a macro gives along with more code after it, an
// array whose size is an expression, a struct with a member of a type that has no zero here (a
// sampler, a double); and, as a whole, a source whose scopes depend on such a condition.
std::string zeroInitialise(const std::string& source, const std::vector<std::string>& entryPoints);

} // namespace tovrel
