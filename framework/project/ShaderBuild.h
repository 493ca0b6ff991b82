#pragma once

#include "base/ShaderProject.h"
#include "shaders/GLSLProgram.h"
#include "shaders/ShaderLog.h"
#include "shaders/ShaderPrelude.h"

#include <memory>
#include <string>
#include <vector>

namespace tovrel {

// The files a program is built from. Start-up and every reload go through the functions below,
// so a shader that loads at start-up loads the same way when it is saved again.
struct ShaderFiles {
    std::string vertex;   // empty: the built-in vertex shader
    std::string fragment; // a fragment shader alone, or empty for a project
    std::string project;  // a project's JSON file, or empty for a fragment shader
    // What a fragment shader alone reads on its channels (--channel0 to --channel3); a project's
    // passes say that themselves.
    std::vector<ChannelInput> channels;
};

// The files' contents as read, kept to tell whether a save changed anything. A fragment shader
// alone is read as a project of one Image pass, the file's text its code, reading the channels of
// ShaderFiles.
struct ShaderTexts {
    std::string vertex; // empty for the built-in vertex shader
    ShaderProject project;

    bool operator==(const ShaderTexts& other) const { return vertex == other.vertex && project == other.project; }
    bool operator!=(const ShaderTexts& other) const { return !(*this == other); }
};

// The programs of a project, one for each pass that draws, in the order they draw each frame:
// the buffers in the project's order, then Cube A, then Image; then the sound pass's, when the
// project has one (soundProgram).
typedef std::vector<std::unique_ptr<GLSLProgram>> PassPrograms;

// The vertex input that every program takes the quad's corners from, at this location.
extern const char* const positionAttribute;
constexpr GLuint positionLocation = 0;

// Why a build failed.
struct ShaderBuildFailure {
    std::string file;    // the file at fault, or the pass ("shader.json: Buffer A"); empty when linking failed
    std::string message; // the whole message, as a failure box shows it
    std::string reason;  // why the file could not be read, in a few words; empty for the driver's errors
    std::string source;  // the code that the driver's lines count in, for quoting them
    // The driver's first error in a project's pass, its line counted in `file`; empty otherwise,
    // where the first error of `message` is the one.
    ShaderLogEntry error;
};

// What the fragment shader of a project's pass is made of: its code, Common's, its channels'
// sampler types, its kind.
PassSource passSource(const ShaderProject& project, const ProjectPass& pass);

// Reads one shader file whole. False with the failure, which names the file.
bool readShaderFile(const std::string& path, std::string& text, ShaderBuildFailure& failure);

// Reads the vertex shader and the fragment shader or the project. False, naming the first file
// that could not be read.
bool readShaderFiles(const ShaderFiles& files, ShaderTexts& texts, ShaderBuildFailure& failure);

// The indices in `project.passes` of the passes that draw, in the order they draw.
std::vector<std::size_t> drawnPasses(const ShaderProject& project);

// The project's sound pass, or null when it has none.
const ProjectPass* soundPass(const ShaderProject& project);
// The sound pass's program among `programs` (built for `project`), or null.
GLSLProgram* soundProgram(const ShaderProject& project, PassPrograms& programs);

// Compiles and links a program for every pass that `drawnPasses` gives, then for the sound pass,
// into `programs`: a fragment shader alone prepared for the current context's shading language (a
// web playground's shader is wrapped), a project's pass wrapped by its kind with Common's code;
// with no vertex file the built-in vertex shader of the same #version. A vertex file loses a
// leading byte order mark, as the fragment shader does. Needs the rendering context current. False
// with the failure of the first pass that fails, naming the pass and the line, and no programs.
bool buildShaderPrograms(const ShaderFiles& files, const ShaderTexts& texts, PassPrograms& programs,
                         ShaderBuildFailure& failure);

} // namespace tovrel
