#include "capture/Screenshots.h"

#include "base/ErrorStream.h"
#include "capture/Folders.h"
#include "gl/GLErrors.h"

#include <cstdio>

namespace tovrel {

namespace {

// "PREFIX-YYYYMMDD-HHMMSS-mmm.png" for a local time.
std::string screenshotName(const char* prefix, const SYSTEMTIME& localTime)
{
    char name[64];
    std::snprintf(name, sizeof name, "-%04u%02u%02u-%02u%02u%02u-%03u.png", localTime.wYear, localTime.wMonth,
                  localTime.wDay, localTime.wHour, localTime.wMinute, localTime.wSecond, localTime.wMilliseconds);
    return prefix + std::string(name);
}

} // namespace

Screenshots::Screenshots(const char* folderName, const char* filePrefix, WindowTitle& noticeTitle)
    : folder(folderName),
      prefix(filePrefix),
      title(noticeTitle),
      // The folder is looked for on the writer's thread too, so that it costs the frame nothing.
      writer(WriterMode::separate, encodePng,
             [this](const std::string& path, const std::vector<std::uint8_t>& file, std::string& error) {
                 return createFolders(folder, error) && writeWholeFile(path, file, error);
             }),
      resultsEvent(writer.resultsWaiting())
{
}

void Screenshots::take(int width, int height)
{
    if (width <= 0 || height <= 0) {
        reportMessage("No screenshot taken: the window has no client area.\n");
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string path = folder + "\\" + screenshotName(prefix.c_str(), now);

    // The screenshot is the picture as the window shows it, whatever the frame's drawing flagged,
    // and an error left from an earlier frame (a reload's) is no reason to refuse it.
    clearGLErrors();
    Image image;
    std::string error;
    if (!readback.read(0, width, height, image, error)) {
        reportMessage("Cannot take a screenshot: " + error + "\n");
        return;
    }
    if (!writer.submit(path, std::move(image)))
        reportMessage("No screenshot taken: " + std::to_string(ImageWriter::capacity) +
                      " are still waiting to be written.\n");
}

bool Screenshots::poll()
{
    reportResults();
    return false;
}

void Screenshots::finish()
{
    writer.finish();
    reportResults();
    readback.release();
}

void Screenshots::reportResults()
{
    for (const WriteResult& result : writer.takeResults()) {
        if (!result.error.empty()) {
            reportMessage(result.error + "\n");
            continue;
        }
        reportMessage("Saved " + result.path + "\n");
        title.showNotice(" - saved " + result.path);
    }
}

} // namespace tovrel
