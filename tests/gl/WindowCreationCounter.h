#pragma once

#include <windows.h>

#include <string>

// Counts the windows of one class that this thread creates while the counter exists.
class WindowCreationCounter {
public:
    explicit WindowCreationCounter(const char* className);
    ~WindowCreationCounter();

    WindowCreationCounter(const WindowCreationCounter&) = delete;
    WindowCreationCounter& operator=(const WindowCreationCounter&) = delete;

    int count() const { return created; }

private:
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam);

    std::string className;
    int created;
    HHOOK handle;
};
