#include "project/ReloadingProgram.h"

#include "base/ErrorStream.h"
#include "project/ProjectLoad.h"
#include "shaders/ShaderLog.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tovrel {

namespace {

// A moment as ISO 8601 in UTC with milliseconds, for reports that someone may match against the
// times of their saves.
std::string utcNow()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SYSTEMTIME time;
    FileTimeToSystemTime(&now, &time);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return text;
}

// True, with the failure, for a shader file (not the built-in vertex shader) that is empty.
bool isEmpty(const std::string& file, const std::string& text, ShaderBuildFailure& failure)
{
    if (file.empty() || !text.empty())
        return false;
    failure.file = file;
    failure.reason = "is empty";
    failure.message = "Cannot load shader file \"" + file + "\": it " + failure.reason + ".";
    return true;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    return list;
}

bool isAmong(const std::string& file, const std::vector<std::string>& files)
{
    return std::find(files.begin(), files.end(), file) != files.end();
}

bool anyAmong(const std::vector<std::string>& some, const std::vector<std::string>& files)
{
    return std::any_of(some.begin(), some.end(), [&files](const std::string& file) { return isAmong(file, files); });
}

// The files that a build read: the vertex shader, the fragment shader or the project and the
// files of its passes.
std::vector<std::string> filesRead(const ShaderFiles& files, const ShaderTexts& texts)
{
    std::vector<std::string> read;
    if (!files.vertex.empty())
        read.push_back(files.vertex);
    if (files.project.empty()) {
        read.push_back(files.fragment);
        return read;
    }
    ShaderProject project = texts.project;
    project.path = files.project;
    for (const std::string& file : projectFiles(project))
        read.push_back(file);
    return read;
}

std::vector<ChannelInput> inputsOf(const ProjectPass& pass, bool (*kindWanted)(ChannelKind))
{
    std::vector<ChannelInput> inputs;
    for (const ChannelInput& input : pass.inputs)
        if (kindWanted(input.kind))
            inputs.push_back(input);
    return inputs;
}

// The kinds of input that ProjectTextures loads: textures, cube maps, volumes, videos, the webcam.
bool isLoadedWithTextures(ChannelKind kind)
{
    return isTextureInput(kind) || isVideoInput(kind);
}

// Whether the two projects read the same inputs of the kinds wanted on the same passes, so that
// what was loaded for one serves the other: the texture, cube map, volume, video and webcam
// inputs, or the sounds.
bool sameInputs(const ShaderProject& a, const ShaderProject& b, bool (*kindWanted)(ChannelKind))
{
    if (a.passes.size() != b.passes.size() || a.folder != b.folder)
        return false;
    for (std::size_t pass = 0; pass < a.passes.size(); ++pass)
        if (inputsOf(a.passes[pass], kindWanted) != inputsOf(b.passes[pass], kindWanted))
            return false;
    return true;
}

// What a project does not play, a line each.
void reportWarnings(const ShaderProject& project)
{
    for (const std::string& warning : project.warnings)
        reportMessage(warning + "\n");
}

// A title's status without the dash that joins it to the title.
std::string withoutDash(const std::string& status)
{
    return status.compare(0, 3, " - ") == 0 ? status.substr(3) : status;
}

} // namespace

ReloadingProgram::ReloadingProgram(const ShaderFiles& files, const std::vector<std::string>& mediaFolders,
                                   WindowTitle& title)
    : files(files),
      mediaFolders(mediaFolders),
      title(title),
      loaded(new ProjectTextures),
      sounds(new ProjectAudio)
{
}

void ReloadingProgram::load(HWND titledWindow, bool watch)
{
    window = titledWindow;
    watching = watch;
    // Opened before the first read: a save made in between is still seen.
    watchFiles(ShaderTexts());
    ShaderBuildFailure failure;
    last.read = readShaderFiles(files, last.texts, failure);
    if (!last.read || !buildShaderPrograms(files, last.texts, current, failure))
        throw std::runtime_error(failure.message);
    std::string error;
    // Frames rendered to files, which watch nothing, never open the camera.
    if (!loaded->load(last.texts.project, sourcesOf(last.texts.project), watching, error) ||
        !sounds->load(last.texts.project, sourcesOf(last.texts.project), microphoneAllowed, error))
        throw std::runtime_error(error);
    good = last.texts;
    watchFiles(good);
    reportWarnings(good.project);
    warn();
}

void ReloadingProgram::release()
{
    watcher.stop();
    for (std::unique_ptr<GLSLProgram>& program : current)
        program->release();
    current.clear();
    loaded->release();
    sounds->release();
}

DWORD ReloadingProgram::waitTimeout() const
{
    return watcher.waitTimeout(GetTickCount64());
}

bool ReloadingProgram::poll()
{
    return watcher.poll(GetTickCount64()) && reload(watcher.takeChanges());
}

void ReloadingProgram::frameShown()
{
    if (toAnnounce.empty())
        return;
    reportMessage(toAnnounce + ", on the screen at " + utcNow() + "\n");
    toAnnounce.clear();
}

bool ReloadingProgram::open(const ShaderFiles& opened)
{
    const ShaderFiles playing = files;
    const Attempt playingAttempt = last;
    files = opened;
    last = Attempt();
    if (reload({})) {
        std::vector<std::string> names;
        if (!files.vertex.empty())
            names.push_back(files.vertex);
        names.push_back(files.project.empty() ? files.fragment : files.project);
        toAnnounce = "Opened " + listed(names);
        return true;
    }
    files = playing;
    last = playingAttempt;
    watchFiles(good);
    return false;
}

bool ReloadingProgram::reload(const std::vector<std::string>& saved)
{
    Attempt attempt;
    ShaderBuildFailure failure;
    attempt.read = readShaderFiles(files, attempt.texts, failure);
    if (!attempt.read)
        attempt.failure = failure.message;
    const bool unchanged = attempt.read == last.read && attempt.texts == last.texts && attempt.failure == last.failure;
    // The same texts as the last attempt: what changed, if anything, is a texture file. After
    // textures that failed, the whole build is tried again once a file of the input that failed
    // changes, and only then: each attempt reports its failure, and that report may itself be
    // written into a watched folder.
    if (unchanged && !(last.texturesFailed && anyAmong(saved, failedTextureFiles)))
        return reloadTextures(saved);
    last = attempt;
    // A project that now names other files has them watched, good build or not.
    if (attempt.read)
        watchFiles(attempt.texts);

    // An editor that truncates a file before it writes it leaves it empty for a moment; a file
    // that stays so is a failure of its own, not the driver's.
    if (attempt.read && files.project.empty() &&
        (isEmpty(files.vertex, attempt.texts.vertex, failure) ||
         isEmpty(files.fragment, attempt.texts.project.passes[0].code, failure)))
        attempt.read = false;
    PassPrograms built;
    if (!attempt.read || !buildShaderPrograms(files, attempt.texts, built, failure)) {
        fail(failure);
        return false;
    }

    // The textures and sounds in use serve as long as the project reads the same ones.
    std::unique_ptr<ProjectTextures> textures;
    std::unique_ptr<ProjectAudio> audio;
    std::string error;
    if (!sameInputs(attempt.texts.project, good.project, isLoadedWithTextures)) {
        textures.reset(new ProjectTextures);
        if (!textures->load(attempt.texts.project, sourcesOf(attempt.texts.project), watching, error)) {
            failedTextureFiles = textures->failedFiles();
            textures->release();
        }
    }
    if (error.empty() && !sameInputs(attempt.texts.project, good.project, ProjectAudio::isAudioInput)) {
        audio.reset(new ProjectAudio);
        if (!audio->load(attempt.texts.project, sourcesOf(attempt.texts.project), microphoneAllowed, error)) {
            failedTextureFiles.clear();
            if (textures)
                textures->release();
        }
    }
    if (!error.empty()) {
        last.texturesFailed = true;
        for (std::unique_ptr<GLSLProgram>& program : built)
            program->release();
        failTextures(error);
        return false;
    }

    // The old programs and their shaders go; program time, kept by the owner, goes on.
    current.swap(built);
    good = attempt.texts;
    if (textures) {
        loaded.swap(textures);
        textures->release();
    }
    if (audio) {
        sounds.swap(audio);
        audio->release();
    }
    // A texture saved with the shaders is loaded now.
    std::string textureError;
    loaded->reload(textureError);
    reportWarnings(good.project);
    showError(warn());
    if (!textureError.empty())
        failTextures(textureError);
    for (std::unique_ptr<GLSLProgram>& program : built)
        program->release();
    // Named by what was saved: of the files read, those that changed; else whatever changed (a
    // texture that let a failed build through).
    std::vector<std::string> names;
    const std::vector<std::string> read = filesRead(files, good);
    std::copy_if(saved.begin(), saved.end(), std::back_inserter(names),
                 [&read](const std::string& file) { return isAmong(file, read); });
    toAnnounce = "Shaders reloaded: " + listed(names.empty() ? saved : names);
    return true;
}

bool ReloadingProgram::reloadTextures(const std::vector<std::string>& saved)
{
    std::string error;
    const bool replaced = loaded->reload(error);
    if (!error.empty())
        failTextures(error);
    else if (replaced && textureFailureShown) {
        showError(std::string());
        problem_ = warningText;
        failing_ = false;
    }
    if (!replaced)
        return false;
    // The programs' warnings were told at their build; the passes only look the textures up.
    if (onProgramChanged)
        onProgramChanged(good.project, current);
    if (toAnnounce.empty())
        toAnnounce = "Textures reloaded: " + listed(saved);
    return true;
}

TextureSources ReloadingProgram::sourcesOf(const ShaderProject& project) const
{
    return TextureSources{project.folder, mediaFolders};
}

void ReloadingProgram::failTextures(const std::string& error)
{
    showError(" - " + error);
    textureFailureShown = true;
    problem_ = error + "\n" + warningText;
    failing_ = true;
    reportMessage("Texture reload failed: " + error + "\nStill drawing with the last good texture.\n");
}

std::string ReloadingProgram::warn()
{
    // A vertex shader may place the geometry itself, from gl_VertexID, so a program without the
    // attribute is drawn as start-up has always drawn it; a black picture is explained, though.
    // The built-in vertex shader always has the attribute.
    std::string warnings;
    if (!files.vertex.empty() && current.back()->attribLocation(positionAttribute) == -1)
        warnings += files.vertex + ": no input " + positionAttribute +
                    ", so no vertex positions reach it; it draws only what it places itself\n";
    if (onProgramChanged)
        warnings += onProgramChanged(good.project, current);

    std::string::size_type start = 0;
    for (std::string::size_type end; (end = warnings.find('\n', start)) != std::string::npos; start = end + 1)
        reportMessage("Shader warning - " + warnings.substr(start, end - start) + "\n");
    warningText = warnings;
    for (const std::string& warning : good.project.warnings)
        warningText += warning + "\n";
    problem_ = warningText;
    failing_ = false;
    return warnings.empty() ? std::string() : " - " + warnings.substr(0, warnings.find('\n'));
}

void ReloadingProgram::watchFiles(const ShaderTexts& texts)
{
    std::vector<std::string> read = filesRead(files, texts);
    for (const std::string& file : ProjectTextures::sourceFiles(texts.project, sourcesOf(texts.project)))
        read.push_back(file);
    if (!watching || read == watched)
        return;
    watched = read;
    watcher.watch(watched);
}

void ReloadingProgram::fail(const ShaderBuildFailure& failure)
{
    const std::string where = failure.file.empty() ? "link" : failure.file;
    // A file that could not be read says so in a few words, a project that does not parse names
    // the place itself; the driver's errors by its first one.
    ShaderLogEntry error;
    const bool placeGiven = failure.message == where + ": " + failure.reason;
    error.message = placeGiven ? failure.reason : "the file " + failure.reason;
    if (failure.reason.empty())
        error = failure.error.message.empty() ? firstShaderError(failure.message) : failure.error;
    const std::string status = shaderFailureStatus(where, error);
    showError(status);
    // The log of a project's pass names the piece at fault in its first line already.
    const std::string summary = withoutDash(status);
    const std::string log = quoteShaderLog(failure.message, failure.source);
    problem_ = log.compare(0, summary.size(), summary) == 0 ? log : summary + "\n" + log;
    failing_ = true;
    // The lines that the log names are those of the code at fault; a link has none.
    reportMessage("Shader reload failed" + status + "\nStill drawing with the last good program.\n" +
                  quoteShaderLog(failure.message, failure.source));
}

void ReloadingProgram::showError(const std::string& status)
{
    textureFailureShown = false;
    title.setError(status);
    title.refresh(window);
}

} // namespace tovrel
