#pragma once

#include "base/WaitSource.h"
#include "base/WindowTitle.h"
#include "capture/ImageWriter.h"
#include "gl/PixelReadback.h"

#include <windows.h>

#include <string>

namespace tovrel {

// Screenshots of the window, saved as PNG files in a folder of their own: the read-back is the
// only work in the frame; encoding and writing happen on the threads of an ImageWriter, the files
// in order, with at most eight held. Every outcome is reported: the saved path to the debugger
// output and the error stream and, for about two seconds, in the window's title; a failure as a
// message, after which the program goes on. As a wait source of the main loop, it reports each
// outcome when it comes, also while the window is inactive.
class Screenshots : public WaitSource {
public:
    // Files go to `folder` (made when missing) as PREFIX-YYYYMMDD-HHMMSS-mmm.png;
    // `noticeTitle` shows the notices.
    Screenshots(const char* folderName, const char* filePrefix, WindowTitle& noticeTitle);

    // Reads the width x height client area as drawn, resolved, and queues it: call it after
    // drawing and before SwapBuffers, with the rendering context current.
    void take(int width, int height);

    // Signalled when a screenshot has been written or has failed.
    const HANDLE* waitHandles() const override { return &resultsEvent; }
    DWORD waitHandleCount() const override { return resultsEvent != nullptr ? 1 : 0; }
    DWORD waitTimeout() const override { return INFINITE; }
    // Reports the screenshots finished since the previous call; never asks for a frame.
    bool poll() override;
    // Writes every screenshot still queued and reports it, then releases the read-back buffer:
    // call it from shutdown(), before run() stops GDI+, while the context is current.
    void finish();

private:
    void reportResults();

    const std::string folder;
    const std::string prefix;
    WindowTitle& title;
    ImageWriter writer;
    const HANDLE resultsEvent;
    PixelReadback readback;
};

} // namespace tovrel
