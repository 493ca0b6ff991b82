#pragma once

#include "base/ShaderProject.h"
#include "project/ShaderBuild.h"

#include <string>
#include <vector>

namespace tovrel {

// Reading a project from its files: the project file, parsed as ProjectFile.h says, then the
// pass files it names.

// Reads the project file and every pass file, then parses. False with the failure: a file that
// cannot be read as readShaderFiles reports it; a project that does not parse with the message as
// parseShaderProject gives it, the project as the file and the place and fault as the reason.
bool loadShaderProject(const std::string& path, ShaderProject& project, ShaderBuildFailure& failure);

// The files a project is read from, for watching: the project file, then every pass file once.
std::vector<std::string> projectFiles(const ShaderProject& project);

} // namespace tovrel
