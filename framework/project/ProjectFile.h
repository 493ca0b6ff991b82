#pragma once

#include "base/ShaderProject.h"

#include <string>
#include <vector>

namespace tovrel {

// Reading a playground project from its JSON export. Three forms are read alike: the site's API
// ({"Shader": {...}}), the page's own ({"ver", "info", "renderpass": [...]}), and an array holding
// one of them. Besides inline "code", a pass may name a file of its own with "file", relative to
// the project's folder.

// The largest project file that is read; real exports are well under a megabyte.
constexpr unsigned long maxProjectFileSize = 16ul * 1024 * 1024;

// True for a path ending in ".json", in any case.
bool isProjectPath(const std::string& path);

// Parses the JSON text of the project file at `path` (named in messages, and the folder that
// "file" passes are found in) into `project`. Strings only: a pass with "file" gets `file` and
// `path` set and its `code` left empty. Lines in `project.warnings` say what is not played. False
// with a one-line message that names the file and the place: "shader.json: Buffer A: channel 4 is
// outside 0 to 3".
bool parseShaderProject(const std::string& json, const std::string& path, ShaderProject& project, std::string& error);
// As parseShaderProject, with the fault alone in `fault` ("Buffer A: channel 4 is outside 0 to 3"),
// without the file's name in front.
bool parseShaderProjectText(const std::string& json, const std::string& path, ShaderProject& project, std::string& fault);

} // namespace tovrel
