#include "ReloadingProgram.h"

#include "ErrorStream.h"
#include "ShaderLog.h"
#include "project/ProjectFile.h"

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

std::string describe(const ShaderFiles& files)
{
    const std::string& shown = files.project.empty() ? files.fragment : files.project;
    return files.vertex.empty() ? shown : files.vertex + " and " + shown;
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

// What a project does not play, a line each.
void reportWarnings(const ShaderProject& project)
{
    for (const std::string& warning : project.warnings)
        reportMessage(warning + "\n");
}

} // namespace

ReloadingProgram::ReloadingProgram(const ShaderFiles& files, WindowTitle& title)
    : files(files),
      title(title)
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
    good = last.texts;
    watchFiles(good);
    reportWarnings(good.project);
}

void ReloadingProgram::release()
{
    watcher.stop();
    for (std::unique_ptr<GLSLProgram>& program : current)
        program->release();
    current.clear();
}

DWORD ReloadingProgram::waitTimeout() const
{
    return watcher.waitTimeout(GetTickCount64());
}

bool ReloadingProgram::poll()
{
    return watcher.poll(GetTickCount64()) && reload();
}

void ReloadingProgram::frameShown()
{
    if (!reloadToAnnounce)
        return;
    reloadToAnnounce = false;
    reportMessage("Shaders reloaded: " + describe(files) + ", on the screen at " + utcNow() + "\n");
}

bool ReloadingProgram::reload()
{
    Attempt attempt;
    ShaderBuildFailure failure;
    attempt.read = readShaderFiles(files, attempt.texts, failure);
    if (!attempt.read)
        attempt.failure = failure.message;
    const bool unchanged = attempt.read == last.read && attempt.texts == last.texts && attempt.failure == last.failure;
    if (unchanged)
        return false;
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
    if (!attempt.read || !build(attempt.texts, failure, built)) {
        fail(failure);
        return false;
    }

    // The old programs and their shaders go; program time, kept by the owner, goes on.
    current.swap(built);
    good = attempt.texts;
    reportWarnings(good.project);
    if (onProgramChanged)
        onProgramChanged(good.project, current);
    for (std::unique_ptr<GLSLProgram>& program : built)
        program->release();
    showError(std::string());
    reloadToAnnounce = true;
    return true;
}

bool ReloadingProgram::build(const ShaderTexts& texts, ShaderBuildFailure& failure, PassPrograms& built)
{
    if (!buildShaderPrograms(files, texts, built, failure))
        return false;
    // Start-up draws with whatever links; a program that the geometry cannot feed would draw
    // nothing, so a reload keeps the last good one instead.
    for (std::unique_ptr<GLSLProgram>& program : built) {
        if (program->attribLocation(positionAttribute) == -1) {
            // The attribute is the vertex shader's; the built-in one always has it.
            failure.file = files.vertex;
            failure.source = texts.vertex;
            failure.reason.clear();
            failure.message = program->errorText();
            return false;
        }
    }
    return true;
}

void ReloadingProgram::watchFiles(const ShaderTexts& texts)
{
    const std::vector<std::string> read = filesRead(files, texts);
    if (!watching || read == watched)
        return;
    watched = read;
    watcher.watch(watched);
}

void ReloadingProgram::fail(const ShaderBuildFailure& failure)
{
    const std::string where = failure.file.empty() ? "link" : failure.file;
    // A file that could not be read says so in a few words; the driver's errors by its first one.
    ShaderLogEntry error;
    error.message = "the file " + failure.reason;
    if (failure.reason.empty())
        error = failure.error.message.empty() ? firstShaderError(failure.message) : failure.error;
    const std::string status = shaderFailureStatus(where, error);
    showError(status);
    // The lines that the log names are those of the code at fault; a link has none.
    reportMessage("Shader reload failed" + status + "\nStill drawing with the last good program.\n" +
                  quoteShaderLog(failure.message, failure.source));
}

void ReloadingProgram::showError(const std::string& status)
{
    title.setError(status);
    title.refresh(window);
}

} // namespace tovrel
