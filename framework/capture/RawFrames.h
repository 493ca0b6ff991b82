#pragma once

#include "base/Image.h"
#include "capture/ImageWriter.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// Raw video frames: 3 bytes a pixel in the order red, green, blue, the top row first, rows
// without padding, and frames one after another with nothing between them; what ffmpeg reads as
// "-f rawvideo -pixel_format rgb24".

// Turns an image into a raw frame's bytes; an ImageWriter's encoder, which never fails.
bool encodeRawFrame(const Image& image, std::vector<std::uint8_t>& frame, std::string& error);

// The process's standard output, for raw frames: a pipe or a file. False with a message when
// the process has none, or when it is a console or another device, where binary frames are of no
// use (a program of the Windows subsystem started from a prompt without redirection has none).
bool standardOutputForFrames(HANDLE& output, std::string& error);

// An ImageWriter's store function that writes every file's bytes to `output`, in order, through
// the handle alone. Its message names `path`, for instance "frame 12": "Cannot write frame 12 to
// standard output: the program reading it has closed the pipe."
ImageWriter::StoreFunction rawFrameStore(HANDLE output);

} // namespace tovrel
