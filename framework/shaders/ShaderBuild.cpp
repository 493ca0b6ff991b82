/*
 * Turns shader files into a linked program in two stages: the texts are read into memory, then
 * compiled and linked from there, so a caller can compare them with earlier ones before building.
 * Either stage stops at its first failure and describes it in the ShaderBuildFailure, which
 * success leaves untouched. Building needs a current rendering context; reading does not.
 */
#include "ShaderBuild.h"

#include "ShaderPrelude.h"
#include "ShaderSource.h"

#ifndef GL_SHADING_LANGUAGE_VERSION
#define GL_SHADING_LANGUAGE_VERSION 0x8B8C
#endif

namespace tovrel {

namespace {

// Takes the place of a path in failure.file and in messages when files.vertex is empty.
const char* const builtInVertexName = "built-in vertex shader";

bool readOne(const std::string& path, std::string& text, ShaderBuildFailure& failure)
{
    const SourceRead result = readShaderSource(path, text);
    if (result == SourceRead::ok)
        return true;
    failure.file = path;
    failure.reason = describeSourceRead(result);
    failure.message = "Cannot load shader file \"" + path + "\"";
    // A file that is not there reads as it always has; the other failures say what is wrong.
    failure.message += result == SourceRead::missing ? "." : ": it " + failure.reason + ".";
    return false;
}

// Compiles one shader. A failure that left no message (the driver took no shader or no source)
// names the file, in front of any older messages.
bool compileOne(GLSLProgram& program, const std::string& name, const std::string& source, GLenum type,
                ShaderBuildFailure& failure)
{
    // The program's error text accumulates, so only growth shows that this compile added a
    // message: 40 characters before and 40 after means it left none.
    const std::string::size_type knownErrors = program.errorText().size();
    if (program.compileSource(name.c_str(), source, type))
        return true;
    failure.file = name;
    failure.reason.clear();
    if (program.errorText().size() != knownErrors) {
        failure.message = program.errorText();
    } else {
        failure.message = "Cannot load shader file \"" + name + "\".";
        if (!program.errorText().empty())
            failure.message += "\n\n" + program.errorText();
    }
    return false;
}

} // namespace

bool readShaderFiles(const ShaderFiles& files, ShaderTexts& texts, ShaderBuildFailure& failure)
{
    // Cleared first, so a failed read leaves nothing from an earlier one.
    texts = ShaderTexts();
    if (!files.vertex.empty() && !readOne(files.vertex, texts.vertex, failure))
        return false;
    return readOne(files.fragment, texts.fragment, failure);
}

bool buildShaderProgram(const ShaderFiles& files, const ShaderTexts& texts, GLSLProgram& program,
                        ShaderBuildFailure& failure)
{
    const char* shadingLanguage = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    // Prepared before the vertex shader compiles, because the built-in one copies the #version of
    // this prepared text.
    const std::string fragment = prepareFragmentShader(texts.fragment, preludeVersion(shadingLanguage));

    const bool vertexCompiled =
        files.vertex.empty()
            ? compileOne(program, builtInVertexName, builtInVertexShader(versionDirective(fragment)), GL_VERTEX_SHADER,
                         failure)
            : compileOne(program, files.vertex, withoutByteOrderMark(texts.vertex), GL_VERTEX_SHADER, failure);
    if (!vertexCompiled || !compileOne(program, files.fragment, fragment, GL_FRAGMENT_SHADER, failure))
        return false;
    if (!program.link()) {
        // An empty file name marks a link failure, so values left from earlier use must go.
        failure.file.clear();
        failure.reason.clear();
        failure.message = program.errorText();
        return false;
    }
    return true;
}

} // namespace tovrel
