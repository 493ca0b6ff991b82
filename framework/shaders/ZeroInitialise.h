#pragma once

#include <string>
#include <vector>

namespace tovrel {

// The web playgrounds run shaders with every variable that has no initial value set to zero, and
// their shaders rely on it (`vec3 col; col += ...`, `fragColor += ...`). This gives GLSL source
// the same start. Strings only.
//
// Every local variable declared without an initial value is given the zero of its type
// (`float a = 0.0`, `vec3 c = vec3(0.0)`, `uint u = 0u`, `bool b = false`, `mat3 m = mat3(0.0)`),
// arrays whose size is a literal or an integer constant or #define of the file an array
// constructor of zeros, and variables of structs declared in the file the struct's constructor of
// its members' zeros. The `out` parameters of the functions named in `entryPoints` (mainImage,
// mainCubemap) are set to zero at the start of their bodies, on the line of the opening brace.
// Nothing else changes: globals, parameters, struct members, comments and preprocessor lines stay
// as they are, and no line break is added, so the driver's line numbers still hold.
//
// Left alone: a variable whose type comes from a macro, an array whose size is an expression, a
// struct with a member of a type that has no zero here (a sampler, a double), and, as a whole, a
// source whose braces do not balance once preprocessor lines are set aside.
std::string zeroInitialiseLocals(const std::string& source, const std::vector<std::string>& entryPoints);

} // namespace tovrel
