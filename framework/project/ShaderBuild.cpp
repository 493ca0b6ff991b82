#include "project/ShaderBuild.h"

#include "base/ByteOrderMark.h"
#include "gl/Extensions.h"
#include "project/ProjectLoad.h"
#include "shaders/ShaderLog.h"
#include "shaders/ShaderPrelude.h"
#include "shaders/ShaderSource.h"

namespace tovrel {

const char* const positionAttribute = "PositionNDC";

namespace {

const char* const builtInVertexName = "built-in vertex shader";

// A fragment shader alone: a project of one Image pass, read from the file, reading `channels`.
ShaderProject singleFileProject(const std::string& file, const std::string& text,
                                const std::vector<ChannelInput>& channels)
{
    ShaderProject project;
    project.path = file;
    ProjectPass image;
    image.name = "Image";
    image.file = file;
    image.path = file;
    image.code = text;
    image.inputs = channels;
    project.passes.push_back(image);
    return project;
}

// What messages call a pass: its file, or the project and the pass's name for inline code.
std::string passPlace(const ShaderProject& project, const ProjectPass& pass)
{
    return pass.file.empty() ? project.path + ": " + pass.name : pass.file;
}

const ProjectPass* commonPass(const ShaderProject& project)
{
    for (const ProjectPass& pass : project.passes)
        if (pass.type == PassType::common)
            return &pass;
    return nullptr;
}

ChannelSamplerType samplerType(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::cubeA:
    case ChannelKind::cubemap:
        return ChannelSamplerType::samplerCube;
    case ChannelKind::volume:
        return ChannelSamplerType::sampler3D;
    default:
        return ChannelSamplerType::sampler2D;
    }
}

// Compiles one shader. A failure that left no message (the driver took no shader or no source)
// names the file, in front of any older messages.
bool compileOne(GLSLProgram& program, const std::string& name, const std::string& source, GLenum type,
                ShaderBuildFailure& failure)
{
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

// The pass's pieces as the driver counts their lines: its own code from line 1, Common's from
// its first line on, the lines between empty.
std::string countedLines(const PassSource& source)
{
    std::string lines = source.code;
    if (source.common.empty())
        return lines;
    int line = 1;
    for (char c : lines)
        line += c == '\n' ? 1 : 0;
    lines += std::string(static_cast<std::size_t>(commonFirstLine(source) - line), '\n');
    return lines + source.common;
}

// A project's pass that the driver refused: the piece that the first error's line falls in (the
// pass's code or Common's) is the one at fault, and the message starts with its place and line.
void blamePiece(const ShaderProject& project, const ProjectPass& pass, const PassSource& source,
                ShaderBuildFailure& failure)
{
    ShaderLogEntry& error = failure.error;
    error = firstShaderError(failure.message);
    const ProjectPass* common = commonPass(project);
    const int commonLine = commonFirstLine(source);
    const bool inCommon = common != nullptr && error.line >= commonLine;
    if (inCommon)
        error.line -= commonLine - 1;
    failure.file = passPlace(project, inCommon ? *common : pass);
    failure.source = countedLines(source);
    if (!error.message.empty())
        failure.message = shaderFailureStatus(failure.file, error).substr(3) + "\n\n" + failure.message;
}

bool buildOne(const ShaderFiles& files, const ShaderTexts& texts, const ProjectPass& pass, const PreludeTarget& target,
              GLSLProgram& program, ShaderBuildFailure& failure)
{
    const PassSource source = passSource(texts.project, pass);
    const std::string fragment =
        files.project.empty() ? prepareFragmentShader(pass.code, target, source.channels)
                              : preparePassShader(source, target);
    const std::string fragmentName = passPlace(texts.project, pass);
    const bool vertexCompiled =
        files.vertex.empty()
            ? compileOne(program, builtInVertexName, builtInVertexShader(versionDirective(fragment)), GL_VERTEX_SHADER,
                         failure)
            : compileOne(program, files.vertex, withoutByteOrderMark(texts.vertex), GL_VERTEX_SHADER, failure);
    if (!vertexCompiled) {
        failure.source = texts.vertex;
        return false;
    }
    if (!compileOne(program, fragmentName, fragment, GL_FRAGMENT_SHADER, failure)) {
        failure.source = pass.code;
        if (!files.project.empty())
            blamePiece(texts.project, pass, source, failure);
        return false;
    }
    // Every program takes the corners at one location, so that one vertex array serves them all.
    glBindAttribLocation(program.handle(), positionLocation, positionAttribute);
    if (!program.link()) {
        // A project names the pass whose program did not link.
        failure.file = files.project.empty() ? std::string() : fragmentName;
        failure.reason.clear();
        failure.source.clear();
        failure.message = program.errorText();
        return false;
    }
    return true;
}

} // namespace

PassSource passSource(const ShaderProject& project, const ProjectPass& pass)
{
    PassSource source;
    source.kind = pass.type == PassType::buffer    ? PassSource::Kind::buffer
                  : pass.type == PassType::cubemap ? PassSource::Kind::cubemap
                  : pass.type == PassType::sound   ? PassSource::Kind::sound
                                                   : PassSource::Kind::image;
    if (const ProjectPass* common = commonPass(project))
        source.common = common->code;
    source.code = pass.code;
    for (const ChannelInput& input : pass.inputs)
        source.channels[input.channel] = samplerType(input.kind);
    return source;
}

bool readShaderFile(const std::string& path, std::string& text, ShaderBuildFailure& failure)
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

bool readShaderFiles(const ShaderFiles& files, ShaderTexts& texts, ShaderBuildFailure& failure)
{
    texts = ShaderTexts();
    if (!files.vertex.empty() && !readShaderFile(files.vertex, texts.vertex, failure))
        return false;
    if (!files.project.empty())
        return loadShaderProject(files.project, texts.project, failure);
    std::string fragment;
    if (!readShaderFile(files.fragment, fragment, failure))
        return false;
    texts.project = singleFileProject(files.fragment, fragment, files.channels);
    return true;
}

std::vector<std::size_t> drawnPasses(const ShaderProject& project)
{
    std::vector<std::size_t> order;
    for (PassType type : {PassType::buffer, PassType::cubemap, PassType::image})
        for (std::size_t i = 0; i < project.passes.size(); ++i)
            if (project.passes[i].type == type)
                order.push_back(i);
    return order;
}

const ProjectPass* soundPass(const ShaderProject& project)
{
    for (const ProjectPass& pass : project.passes)
        if (pass.type == PassType::sound)
            return &pass;
    return nullptr;
}

GLSLProgram* soundProgram(const ShaderProject& project, PassPrograms& programs)
{
    return soundPass(project) != nullptr && programs.size() > drawnPasses(project).size() ? programs.back().get()
                                                                                          : nullptr;
}

bool buildShaderPrograms(const ShaderFiles& files, const ShaderTexts& texts, PassPrograms& programs,
                         ShaderBuildFailure& failure)
{
    programs.clear();
    const char* shadingLanguage = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    const PreludeTarget target(preludeVersion(shadingLanguage),
                               contextListsExtension("GL_ARB_shading_language_packing"));
    PassPrograms built;
    std::vector<std::size_t> order = drawnPasses(texts.project);
    if (const ProjectPass* sound = soundPass(texts.project))
        order.push_back(static_cast<std::size_t>(sound - texts.project.passes.data()));
    for (std::size_t index : order) {
        const ProjectPass& pass = texts.project.passes[index];
        built.emplace_back(new GLSLProgram);
        // The programs built so far go with `built`.
        if (!buildOne(files, texts, pass, target, *built.back(), failure))
            return false;
    }
    programs.swap(built);
    return true;
}

} // namespace tovrel
