#pragma once

#include "base/ShaderProject.h"

#include <string>

namespace tovrel {

// The input that `--channelN SOURCE` gives a fragment shader alone on channel `channel`, with the
// sampler that the web playgrounds give such a pick, relative to the working directory:
// - "keyboard": the keyboard texture;
// - "cube:PATH": a cube map by its first face, mipmapped, clamped, not flipped (as nearly all
//   cube maps on the site are read);
// - "mic": the default recording device, as the 512x2 texture of its sound (ProjectAudio);
// - a PATH ending in ".mp3" or ".ogg" (any case): a music file, as that texture;
// - "webcam": the default camera, linear, clamped, flipped;
// - a PATH ending in ".mp4", ".m4v", ".mov", ".webm", ".mkv", ".ogv", ".avi" or ".wmv" (any
//   case): a video, linear, clamped, flipped (as most video inputs on the site are read);
// - a PATH ending in ".bin" (any case): a volume, linear, repeated;
// - any other PATH: a 2D image, mipmapped, repeated, flipped so that its bottom row is row 0.
// Anything finer goes through a project file. Strings only.
ChannelInput commandLineChannel(int channel, const std::string& source);

} // namespace tovrel
