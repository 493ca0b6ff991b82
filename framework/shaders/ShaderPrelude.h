#pragma once

#include <string>

namespace tovrel {

// Fragment shaders written for the web playgrounds, made to run as they are. Strings only: the
// caller gives the context's shading language version.
//
// - A shader with a #version of its own is compiled unchanged.
// - One with a function mainImage and no function main gets a #version, the playground uniforms
//   and a main that calls mainImage with the pixel's coordinates.
// - One with its own main but no #version (the WebGL 1 form: gl_FragColor, texture2D, varying)
//   gets a #version and definitions that map those onto their modern forms.
// In both wrapped forms a #line directive makes the driver's error lines those of the user's file.

enum class FragmentForm { ownVersion, mainImage, webGL1 };

// Which of the forms above `source` is in; comments are ignored.
FragmentForm fragmentForm(const std::string& source);

// The #version for wrapped shaders on a context whose GL_SHADING_LANGUAGE_VERSION is
// `shadingLanguageVersion` ("4.50 ...", "1.30"): 330 from 3.30 on, else the newest it allows.
int preludeVersion(const char* shadingLanguageVersion);

// The source to compile for the fragment shader `source`, wrapped for `version` as above.
std::string prepareFragmentShader(const std::string& source, int version);

// The #version line of a shader ("#version 330", "#version 300 es"); empty when it has none.
std::string versionDirective(const std::string& source);

// The vertex shader used with a fragment shader alone: the interface of the program's own
// vertex shader (input PositionNDC, output position from -1 to 1) and v_texcoord from 0 to 1 for
// the canvas tools' shaders, under `versionLine`, since shading language 1.30 to 1.50 forbid
// linking shaders of different versions.
std::string builtInVertexShader(const std::string& versionLine);

} // namespace tovrel
