#pragma once

#include "base/WaitSource.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tovrel {

// Base class of an OpenGL 3 application: one window, its device and rendering contexts, the
// message loop with a fixed update step, and the switch to borderless full screen. A program
// derives from it, overrides the virtual operations, and calls run() once.
class GL3Application {
public:
    explicit GL3Application(const char* title);
    virtual ~GL3Application();

    GL3Application(const GL3Application&) = delete;
    GL3Application& operator=(const GL3Application&) = delete;

    // The whole life of the program; the result is its exit code.
    int run();

    // Switches between the framed window and a borderless topmost window covering the screen.
    void toggleFullScreen();

    // Sample-count setting read when the rendering context is made: 0 an ordinary pixel format,
    // -1 the best multisampled one available, any other value that many samples.
    int desiredSamples;
    // When set before run(), the window is first shown in full screen.
    bool startFullScreen;
    // What the main loop answers besides messages, or none (the default): an inactive window then
    // waits for messages alone, as WaitMessage does. Set by the derived class, usually in init.
    WaitSource* waitSource;
    // When set before run(), the window has a sizing border and a maximise box, and the drawing
    // follows its size; otherwise its size is fixed.
    bool resizableWindow;
    // The client area's size at start; 0 for half the screen in each direction. The window is
    // centred either way.
    int startWidth;
    int startHeight;
    // When set, an inactive window that is not minimised goes on as an active one does: its frames
    // are drawn and its update steps taken, so that it animates beside the window that has the
    // focus. A minimised one waits either way. May change at any time.
    bool animateInactive;
    // When set before run(), files dropped on the window reach filesDropped.
    bool acceptDroppedFiles;
    // When set before run(), a failure is written to the error stream instead of a message box,
    // so that a script that runs the program never waits for a click. The exit code is 1 either
    // way.
    bool reportFailuresOnErrorStream;

protected:
    // Called once the rendering context is current, with the command line's arguments in UTF-8.
    virtual void init(int argc, char** argv);
    // Draws one frame; the main loop swaps the buffers afterwards.
    virtual void render();
    // Called once the main loop has ended, and when start-up or a frame failed.
    virtual void shutdown();
    // One fixed update step of `step` seconds.
    virtual void update(float step);
    // The files dropped on the window (acceptDroppedFiles), in the order the drop gives them.
    virtual void filesDropped(const std::vector<std::string>& paths);
    // Every window message except WM_DESTROY ends here; the result is the window procedure's.
    virtual LRESULT msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Runs the frames between init and shutdown, and gives the exit code. By default the window
    // is shown and the message loop runs until the window is destroyed; a derived class that
    // draws offscreen, without showing the window, overrides it.
    virtual int mainLoop();

    bool createWindow();
    void createGLContext();
    void releaseResources();
    // Whether the main loop waits instead of drawing: an inactive window, or a minimised one when
    // it animates while inactive.
    bool waitsForInput() const;
    // Gives the framed window a sizing border and a maximise box, once it runs (resizableWindow
    // before run()).
    void makeResizable();

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    const char* windowTitle;
    HWND hWnd;
    HINSTANCE hInstance;
    HDC hDC;
    HGLRC hRC;
    int windowWidth;
    int windowHeight;
    int exitCode;
    DWORD savedExStyle;
    DWORD savedStyle;
    float accumulatedTime;
    // The frame timer's latest result: the mean frame time in seconds.
    float averageFrameTime;
    bool isFullScreen;
    bool isActive;
    RECT savedWindowRect;
    WNDCLASSEXA windowClass;
};

} // namespace tovrel
