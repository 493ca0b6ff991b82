#pragma once

#include "capture/FrameFiles.h"

#include <functional>
#include <string>

namespace tovrel {

// A fixed number of frames to draw offscreen and write as numbered PNG files.
struct RenderJob {
    int frames = 0;
    int width = 0;
    int height = 0;
    std::string folder;
    // Whether the frame-*.png files of an earlier render in the folder are removed first; without
    // it, a folder that holds any is refused.
    bool overwrite = false;
};

// Draws the job's frames into an offscreen target with the window's sample count, resolved, and
// writes each as FOLDER\frame-NNNNN.png through an ImageWriter, which drawing waits for when it
// holds eight frames, so that no frame is lost. `drawFrame(n)` draws frame n into the bound
// target, whose viewport is set to the job's size. Needs the rendering context current and GDI+
// running. Messages go to `report`, a line each: progress (frame n of FRAMES, frames per second)
// and every failure.
//
// The result is the exit code: 0 when every file was written; 2 for a size that the driver or
// the process's memory cannot hold, a folder that holds frames already (without `overwrite`), or
// a folder that cannot be made or old frames that cannot be removed, before anything is written;
// 1 when the driver refuses the target, flags an error while a frame is drawn or read back, or a
// file cannot be written, after which drawing stops and only the complete files before the
// failure remain.
int renderToFiles(const RenderJob& job, const std::function<void(int frame)>& drawFrame,
                  const std::function<void(const std::string& line)>& report);

} // namespace tovrel
