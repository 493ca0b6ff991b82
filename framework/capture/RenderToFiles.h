#pragma once

#include "capture/FrameFiles.h"

#include <functional>
#include <string>

namespace tovrel {

// A fixed number of frames to draw offscreen and write as numbered PNG files, or as raw frames
// to standard output.
struct RenderJob {
    int frames = 0;
    int width = 0;
    int height = 0;
    // The folder of the PNG files; "-" for raw frames on standard output.
    std::string folder;
    // Whether the frame-*.png files of an earlier render in the folder are removed first; without
    // it, a folder that holds any is refused.
    bool overwrite = false;
    // Progress as one line rewritten in place, for a console; else a line every second or so.
    bool progressInPlace = false;

    bool toStandardOutput() const { return folder == "-"; }
};

// Draws the job's frames offscreen, single-sampled, into a ring of targets (PixelPackRing) that
// reads each back through a pixel buffer while the next frames are drawn, and writes
// each as FOLDER\frame-NNNNN.png, or as a raw RGB24 frame (RawFrames.h) on standard output,
// through an ImageWriter, which drawing waits for when it holds as many frames as the address space
// leaves room for (up to eight), so that no frame is lost. `drawFrame(n)` draws frame n into the
// bound target, whose viewport is set to the job's size; the target holds an earlier frame, so
// every pixel is drawn (or cleared first). Needs the rendering context current and GDI+ running.
// Messages go to `report`: progress
// (RenderProgress), the last line with how many frames were written and where, and every
// failure, a line each.
//
// The result is the exit code: 0 when every frame was written; 2 for a size larger than the
// driver's largest renderbuffer or of which not one frame fits in the memory left, standard output that is neither a pipe nor a file, a folder
// that holds frames already (without `overwrite`), or a folder that cannot be made or old frames
// that cannot be removed, before anything is written; 1 when the driver refuses the target,
// flags an error while a frame is drawn or read back, or a file or standard output cannot be
// written (its reader has gone), after which drawing stops and only the complete frames before
// the failure remain.
int renderToFiles(const RenderJob& job, const std::function<void(int frame)>& drawFrame,
                  const std::function<void(const std::string& line)>& report);

} // namespace tovrel
