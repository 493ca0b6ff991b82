/*
 * Splits a shader project into one GLSL file per pass plus a project file that refers to them. The
 * project is read twice: as a model, which supplies each pass's type and code, and as JSON, which
 * is edited in place so that members outside the model survive. Names are chosen and the folder
 * checked before anything is written. Then the folder is made, the pass files are written and the
 * project comes last.
 */
#include "project/ProjectUnpack.h"

#include "base/FileStamp.h"
#include "base/PathNames.h"
#include "capture/Folders.h"
#include "capture/WholeFile.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "shaders/ShaderSource.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace tovrel {

namespace {

// Keeps the members in the file's order, so that the new project reads like the old one.
using Json = nlohmann::ordered_json;

struct PassFile {
    std::string name; // "bufferA.glsl"
    std::string path; // in the folder
    // Points into the loaded project's passes, which must outlive this entry and not be resized
    // meanwhile.
    const std::string* code;
};

std::string passFileName(const ProjectPass& pass)
{
    switch (pass.type) {
    case PassType::image:
        return "image.glsl";
    case PassType::buffer:
        // Output 0 gives bufferA.glsl, output 3 bufferD.glsl.
        return std::string("buffer") + static_cast<char>('A' + pass.output) + ".glsl";
    case PassType::common:
        return "common.glsl";
    case PassType::cubemap:
        return "cubeA.glsl";
    case PassType::sound:
        return "sound.glsl";
    }
    return std::string();
}

// Cuts after the last separator or drive colon, so "C:toy.json" gives "toy.json"; a path that ends
// in a separator gives an empty name.
std::string fileNameOf(const std::string& path)
{
    std::string::size_type start = path.size();
    while (start > 0 && !isPathSeparator(path[start - 1]) && path[start - 1] != ':')
        --start;
    return path.substr(start);
}

std::string inFolder(const std::string& folder, const std::string& name)
{
    // An empty folder leaves the name relative, so it means the current directory.
    return folder.empty() || isPathSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

bool exists(const std::string& path)
{
    return fileStampOf(path).present;
}

// The renderpass array of any of the three forms, which the project's reader has taken already.
Json& renderPasses(Json& root)
{
    Json& shader = root.is_array() ? root[0] : root;
    // Returned by reference: what the caller changes here is what root.dump writes out later.
    return shader.contains("Shader") ? shader["Shader"]["renderpass"] : shader["renderpass"];
}

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

int unpackProject(const std::string& projectPath, const std::string& folder, bool overwrite, std::string& error)
{
    ShaderProject project;
    ShaderBuildFailure failure;
    std::string text;
    if (!loadShaderProject(projectPath, project, failure)) {
        error = failure.message;
        return 1;
    }
    // Read once more for the members that the project's model leaves out; it parsed a moment ago.
    if (readShaderSource(projectPath, text, maxProjectFileSize) != SourceRead::ok) {
        error = "Cannot load shader file \"" + projectPath + "\": it changed while it was read.";
        return 1;
    }
    Json root;
    try {
        root = Json::parse(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    } catch (const Json::exception&) {
        error = "Cannot load shader file \"" + projectPath + "\": it changed while it was read.";
        return 1;
    }

    std::vector<PassFile> files;
    const auto taken = [&files](const std::string& name) {
        return std::any_of(files.begin(), files.end(), [&name](const PassFile& file) { return file.name == name; });
    };
    Json& passes = renderPasses(root);
    for (std::size_t i = 0; i < project.passes.size(); ++i) {
        // Only sound passes may come more than once: sound.glsl, sound2.glsl and on.
        const std::string first = passFileName(project.passes[i]);
        std::string name = first;
        for (int n = 2; taken(name); ++n)
            name = first.substr(0, first.size() - 5) + std::to_string(n) + ".glsl";
        files.push_back(PassFile{name, inFolder(folder, name), &project.passes[i].code});
        // The index pairs the JSON pass with the model's, so both must hold the passes in the same
        // order.
        passes[i].erase("code");
        passes[i]["file"] = name;
    }
    const std::string newProject = inFolder(folder, fileNameOf(projectPath));

    // Compared as full paths, so that a relative folder is recognised too, and tested before
    // `overwrite` is looked at, which therefore cannot lift this refusal.
    if (samePathName(fullPathName(newProject), fullPathName(projectPath))) {
        error = "\"" + folder + "\" is the project's own folder: the project would replace itself; give another folder";
        return 2;
    }
    if (!overwrite) {
        std::vector<std::string> names{fileNameOf(newProject)};
        for (const PassFile& file : files)
            names.push_back(file.name);
        // Every name is tested before the first write, so a refusal leaves the folder as it was.
        for (const std::string& name : names) {
            if (exists(inFolder(folder, name))) {
                error = "The folder \"" + folder + "\" holds " + name +
                        " already: give --overwrite to replace the files of an earlier --unpack, or another folder";
                return 2;
            }
        }
    }
    if (!createFolders(folder, error))
        return 2;
    for (const PassFile& file : files) {
        if (!writeWholeFile(file.path, bytesOf(*file.code), error))
            return 1;
    }
    // Written last: when a pass file fails, no new project is written that names it, though pass
    // files already written stay.
    return writeWholeFile(newProject, bytesOf(root.dump(2) + "\n"), error) ? 0 : 1;
}

} // namespace tovrel
