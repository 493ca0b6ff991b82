#pragma once

#include <string>

namespace tovrel {

// Writes a project's passes into files of their own, so that each is edited in an editor with its
// own line numbers: image.glsl, bufferA.glsl to bufferD.glsl, common.glsl, cubeA.glsl and
// sound.glsl (sound2.glsl and on for more sound passes) in `folder` (made when missing), and beside them a project of the same file name as
// `projectPath` whose passes name those files ("file") in place of their code, all else as it was.
// The code is written byte for byte, so the new project draws what the old one draws. A pass that
// names a file already gets its code written the same way.
//
// The result is the exit code: 0 when every file was written; 2 when the folder holds any of those
// files already and `overwrite` is not set, or is the project's own folder (the project would
// replace itself), or cannot be made; 1 when the project cannot be read or a file cannot be
// written. Nothing is written unless the project was read. Messages go to `error`, a line.
int unpackProject(const std::string& projectPath, const std::string& folder, bool overwrite, std::string& error);

} // namespace tovrel
