#include "ReloadingProgram.h"

#include "ErrorStream.h"
#include "ShaderLog.h"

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
    return files.vertex.empty() ? files.fragment : files.vertex + " and " + files.fragment;
}

} // namespace

ReloadingProgram::ReloadingProgram(const ShaderFiles& files, const char* requiredAttribute, WindowTitle& title)
    : files(files),
      requiredAttribute(requiredAttribute),
      title(title),
      current(new GLSLProgram)
{
}

void ReloadingProgram::load(HWND titledWindow, bool watch)
{
    window = titledWindow;
    // Opened before the first read: a save made in between is still seen.
    if (watch)
        watcher.watch(files.vertex.empty() ? std::vector<std::string>{files.fragment}
                                           : std::vector<std::string>{files.vertex, files.fragment});
    ShaderBuildFailure failure;
    last.read = readShaderFiles(files, last.texts, failure);
    if (!last.read || !buildShaderProgram(files, last.texts, *current, failure))
        throw std::runtime_error(failure.message);
    warn();
}

void ReloadingProgram::release()
{
    watcher.stop();
    current->release();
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

    // An editor that truncates a file before it writes it leaves it empty for a moment; a file
    // that stays so is a failure of its own, not the driver's.
    if (attempt.read && (isEmpty(files.vertex, attempt.texts.vertex, failure) ||
                         isEmpty(files.fragment, attempt.texts.fragment, failure)))
        attempt.read = false;
    std::unique_ptr<GLSLProgram> built(new GLSLProgram);
    if (!attempt.read || !buildShaderProgram(files, attempt.texts, *built, failure)) {
        fail(failure, attempt.texts);
        return false;
    }

    // The old program and its shaders go; program time, kept by the owner, goes on.
    current.swap(built);
    built->release();
    showError(warn());
    reloadToAnnounce = true;
    return true;
}

std::string ReloadingProgram::warn()
{
    // A vertex shader may place the geometry itself, from gl_VertexID, so a program without the
    // attribute is drawn as start-up has always drawn it; a black picture is explained, though.
    // The built-in vertex shader always has the attribute.
    std::string warnings;
    if (current->attribLocation(requiredAttribute) == -1)
        warnings += files.vertex + ": no input " + requiredAttribute +
                    ", so no vertex positions reach it; it draws only what it places itself\n";
    if (onProgramChanged)
        warnings += onProgramChanged(*current);

    std::string::size_type start = 0;
    for (std::string::size_type end; (end = warnings.find('\n', start)) != std::string::npos; start = end + 1)
        reportMessage("Shader warning - " + warnings.substr(start, end - start) + "\n");
    return warnings.empty() ? std::string() : " - " + warnings.substr(0, warnings.find('\n'));
}

void ReloadingProgram::fail(const ShaderBuildFailure& failure, const ShaderTexts& texts)
{
    const std::string where = failure.file.empty() ? "link" : failure.file;
    // The lines that the log names are those of the file that failed; a link has none.
    std::string source;
    if (!failure.file.empty() && failure.file == files.vertex)
        source = texts.vertex;
    else if (failure.file == files.fragment)
        source = texts.fragment;
    // A file that could not be read says so in a few words; the driver's errors by its first one.
    ShaderLogEntry error;
    error.message = "the file " + failure.reason;
    if (failure.reason.empty())
        error = firstShaderError(failure.message);
    const std::string status = shaderFailureStatus(where, error);
    showError(status);
    reportMessage("Shader reload failed" + status + "\nStill drawing with the last good program.\n" +
                  quoteShaderLog(failure.message, source));
}

void ReloadingProgram::showError(const std::string& status)
{
    title.setError(status);
    title.refresh(window);
}

} // namespace tovrel
