#pragma once

#include "base/Image.h"

#include <windows.h>

#include <string>
#include <vector>

// An empty folder in the working directory, named after the running test so that tests running
// side by side do not share it; removed with everything in it when the object goes.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();

    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // `name` inside the folder.
    std::string path(const std::string& name) const { return folder + "\\" + name; }
    // The names of what the folder holds, in UTF-8, sorted.
    std::vector<std::string> names() const;

private:
    std::string folder;
};

// GDI+ started for the life of the object, as GL3Application::run does.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();

    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token;
};

// A width x height picture whose pixels tell every row, column and channel apart; (x, y) counts
// from the top left. Alpha varies too, for a writer to drop.
tovrel::Image patternImage(int width, int height);
// The pattern's colour at (x, y) from the top left, as 0xRRGGBB.
unsigned patternColour(int x, int y);
