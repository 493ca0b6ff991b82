/*
 * Fills a ShaderProject in two stages: the JSON is read and parsed first, because parsing yields
 * the pass paths whose code is read next. A false return can leave `project` partly filled, so
 * only a true result is fit to use.
 */
#include "project/ProjectLoad.h"

#include "base/ByteOrderMark.h"
#include "project/ProjectFile.h"
#include "shaders/ShaderSource.h"

#include <algorithm>

namespace tovrel {

bool loadShaderProject(const std::string& path, ShaderProject& project, ShaderBuildFailure& failure)
{
    project = ShaderProject();
    std::string json;
    const SourceRead read = readShaderSource(path, json, maxProjectFileSize);
    if (read != SourceRead::ok) {
        failure.file = path;
        // The size is spelled out by hand: 16 x 1024 x 1024 bytes in maxProjectFileSize, so the
        // two change together.
        failure.reason = read == SourceRead::tooLarge ? "is larger than 16 MiB" : describeSourceRead(read);
        failure.message = "Cannot load shader file \"" + path + "\"";
        failure.message += read == SourceRead::missing ? "." : ": it " + failure.reason + ".";
        return false;
    }
    std::string fault;
    if (!parseShaderProjectText(json, path, project, fault)) {
        failure.file = path;
        failure.message = path + ": " + fault;
        failure.reason = fault;
        return false;
    }
    for (ProjectPass& pass : project.passes) {
        // An empty path means that parsing already put the inline code in place.
        if (pass.path.empty())
            continue;
        if (!readShaderFile(pass.path, pass.code, failure))
            return false;
        dropByteOrderMark(pass.code);
    }
    return true;
}

std::vector<std::string> projectFiles(const ShaderProject& project)
{
    std::vector<std::string> files{project.path};
    for (const ProjectPass& pass : project.passes) {
        // Passes sharing one file give one entry, in first-seen order.
        if (!pass.path.empty() && std::find(files.begin(), files.end(), pass.path) == files.end())
            files.push_back(pass.path);
    }
    return files;
}

} // namespace tovrel
