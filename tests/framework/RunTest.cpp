/*
 * Runs whole applications through run() and checks what they leave behind: exit code, order of the
 * virtual operations, failure box, window and number of frames. A test hands lambdas to
 * ScriptedApplication, which calls them from inside init, update, render, shutdown and the message
 * hook, so many expectations are checked while the loop is still running. EventSource plays the
 * wait source that the loop waits on and polls. A test ends its loop by posting a quit or a
 * WM_CLOSE, or by throwing; run() then returns and the counters gathered by the lambdas are
 * compared. The lambdas capture test locals by reference, so whatever they use has to outlive
 * run().
 */
#include "MessageBoxWatcher.h"
#include "input/Keyboard.h"

#include "GL3Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const failureCaption = "GL3Application Unhandled Exception";

// An application whose virtual operations run what the test gives them and leave a trace.
class ScriptedApplication : public tovrel::GL3Application {
public:
    ScriptedApplication() : GL3Application("OpenGL 3 - Parvane") {}

    using GL3Application::exitCode;
    using GL3Application::hWnd;
    using GL3Application::isActive;
    using GL3Application::isFullScreen;
    using GL3Application::windowHeight;
    using GL3Application::windowWidth;

    // Any of these may stay empty: step() and msgProc() test them first, because calling an empty
    // std::function throws.
    std::function<void()> onInit, onUpdate, onRender, onShutdown;
    // Sees every message that reaches the hook, before the default handling.
    std::function<void(UINT message, WPARAM wParam)> onMessage;
    // Holds a name once for an unbroken run of calls: render, update, update, render is kept as
    // render, update, render. Use the counters below for the number of calls.
    std::vector<std::string> trace;
    int updates = 0;
    int renders = 0;

protected:
    void init(int, char**) override { step("init", onInit); }
    void update(float step) override
    {
        ++updates;
        // Compared exactly, since the step is a constant and not a measured time: a slow frame
        // gives more updates, not a longer one.
        EXPECT_EQ(step, 1.0f / 60.0f);
        // The parameter hides the method of the same name, hence this->.
        this->step("update", onUpdate);
    }
    void render() override
    {
        // Counted before the action runs, so a lambda sees its own call included: renders is 1
        // inside the first frame.
        ++renders;
        step("render", onRender);
    }
    void shutdown() override { step("shutdown", onShutdown); }
    LRESULT msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Messages that a lambda sends to its own window come through here too, before
        // SendMessageA returns, so onMessage can be entered again from within itself.
        if (onMessage)
            onMessage(message, wParam);
        return GL3Application::msgProc(hwnd, message, wParam, lParam);
    }

private:
    void step(const char* name, const std::function<void()>& action)
    {
        // The name goes in before the action, so an operation that throws still shows up in the
        // trace.
        if (trace.empty() || trace.back() != name)
            trace.push_back(name);
        if (action)
            action();
    }
};

// A wait source on one event of its own, which poll resets; each poll runs what the test gives it.
class EventSource : public tovrel::WaitSource {
public:
    // Manual reset and not signalled at first: a wait that ends on this event leaves it signalled
    // until poll() resets it.
    EventSource() : event(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~EventSource() { CloseHandle(event); }

    // Points into this object, so the source must stay alive for as long as the loop may wait on
    // it.
    const HANDLE* waitHandles() const override { return &event; }
    DWORD waitHandleCount() const override { return 1; }
    DWORD waitTimeout() const override { return timeout; }
    bool poll() override
    {
        // Reset before the callback: a signal set while onPoll runs is kept for the next wait,
        // whereas a later reset would wipe it out. With no reset, each later wait would end at
        // once.
        ResetEvent(event);
        return onPoll();
    }
    void frameShown() override { ++framesShown; }

    HANDLE event;
    int framesShown = 0;
    // With INFINITE no wait ends by time, which leaves the event and the messages to wake the
    // loop.
    DWORD timeout = INFINITE;
    std::function<bool()> onPoll;
};

// Builds strings from the literals, so that the comparison with an application's trace goes by
// content and not by pointer.
std::vector<std::string> trace(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

} // namespace

TEST(Run, ClassAlreadyRegisteredIsReportedAsFailure)
{
    // Taking the class name first makes the application's own registration fail, so run() gives up
    // before init and the trace stays empty.
    WNDCLASSEXA taken = {};
    taken.cbSize = sizeof taken;
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = GetModuleHandleA(nullptr);
    taken.lpszClassName = "GL3ApplicationWindowClass";
    ASSERT_NE(RegisterClassExA(&taken), 0);

    MessageBoxWatcher box(failureCaption);
    ScriptedApplication application;
    EXPECT_EQ(application.run(), 1);
    EXPECT_EQ(box.text(), "The main window could not be created.");
    EXPECT_TRUE(application.trace.empty());
    // The class belongs to whoever registered it: it stays.
    WNDCLASSEXA stillThere = {};
    // GetClassInfoExA needs the structure's size filled in, as RegisterClassExA does above.
    stillThere.cbSize = sizeof stillThere;
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "GL3ApplicationWindowClass", &stillThere));
}

TEST(Run, FailureInInitShutsDownThenShowsTheBox)
{
    MessageBoxWatcher box(failureCaption);
    ScriptedApplication application;
    HGLRC contextAtInit = nullptr;
    application.onInit = [&] {
        contextAtInit = wglGetCurrentContext();
        throw std::runtime_error("init went wrong");
    };
    // These checks run inside shutdown because the order matters there: the context from init must
    // still be current for graphics objects to be released, and the box must not hold this up.
    application.onShutdown = [&] {
        EXPECT_FALSE(box.boxSeen()) << "the box came before shutdown";
        EXPECT_FALSE(IsWindowVisible(application.hWnd));
        EXPECT_EQ(wglGetCurrentContext(), contextAtInit) << "the context was released before shutdown";
    };
    EXPECT_EQ(application.run(), 1);
    EXPECT_EQ(application.trace, trace({"init", "shutdown"}));
    EXPECT_EQ(box.boxCount(), 1);
    EXPECT_EQ(box.text(), "init went wrong");
    // The window stays, never shown, until the process ends.
    EXPECT_TRUE(IsWindow(application.hWnd));
    EXPECT_FALSE(IsWindowVisible(application.hWnd));
}

// The window that a failed start leaves behind forgets the object when the object goes: a late
// message gets the default handling and leaves the object's memory alone.
TEST(Run, WindowLeftByAFailedStartLetsGoOfTheDestroyedObject)
{
    // Raw storage outlives the object built in it, so its bytes can still be overwritten and read
    // after the destructor has run.
    alignas(ScriptedApplication) unsigned char storage[sizeof(ScriptedApplication)];
    HWND window = nullptr;
    {
        MessageBoxWatcher box(failureCaption);
        ScriptedApplication* application = new (storage) ScriptedApplication;
        application->onInit = [] { throw std::runtime_error("init went wrong"); };
        EXPECT_EQ(application->run(), 1);
        // The handle is copied out now, as the member is gone after the next line.
        window = application->hWnd;
        application->~ScriptedApplication();
    }
    ASSERT_TRUE(IsWindow(window));
    // An assertion that stops the test: with the link still set, the message below would be handed
    // to an object whose bytes have been overwritten.
    ASSERT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);

    const unsigned char freed = 0xA5;
    // The pattern also covers the pointer to the virtual functions, so a call through the old
    // address could not pass unnoticed, and a write to a member would change a byte that the last
    // check compares.
    std::memset(storage, freed, sizeof storage);
    // The default handling of WM_SETTEXT stores the title and returns TRUE, so reading the title
    // back shows that it was the one that answered.
    EXPECT_TRUE(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("late message")));
    char title[32] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "late message");
    EXPECT_TRUE(std::all_of(std::begin(storage), std::end(storage), [&](unsigned char byte) { return byte == freed; }));
}

TEST(Run, ShutdownThatThrowsIsCalledAgain)
{
    MessageBoxWatcher box(failureCaption);
    ScriptedApplication application;
    int shutdowns = 0;
    // The queued quit ends the loop without a failure, so the first shutdown is the ordinary one.
    // Its exception leads to the second call, which throws as well and must not escape run(). The
    // result is 1, although the quit carried 0.
    application.onInit = [&] { PostQuitMessage(0); };
    application.onShutdown = [&] {
        ++shutdowns;
        throw std::runtime_error("shutdown went wrong");
    };
    EXPECT_EQ(application.run(), 1);
    EXPECT_EQ(shutdowns, 2);
    EXPECT_EQ(box.text(), "shutdown went wrong");
}

TEST(Run, ExitCodeIsTheOneAtDestruction)
{
    MessageBoxWatcher box(failureCaption);
    ScriptedApplication application;
    application.onInit = [&] {
        // Set before the window goes: its destruction posts exitCode with the quit message, and
        // run() returns that code. In the next test the 3 comes straight from PostQuitMessage.
        application.exitCode = 5;
        PostMessageA(application.hWnd, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(application.run(), 5);
    EXPECT_EQ(application.trace.back(), "shutdown");
    EXPECT_FALSE(box.boxSeen());
}

TEST(Run, QuitAlreadyQueuedEndsTheLoopBeforeAnyFrame)
{
    ScriptedApplication application;
    application.onInit = [] { PostQuitMessage(3); };
    EXPECT_EQ(application.run(), 3);
    EXPECT_EQ(application.trace, trace({"init", "shutdown"}));
}

// The tests below run frames, which only an active window gets.

TEST(MainLoop, RendersBeforeTheFirstUpdateAndStepsAtSixtyPerSecond)
{
    ScriptedApplication application;
    DWORD start = 0;
    application.onInit = [&] { start = GetTickCount(); };
    application.onRender = [&] {
        Sleep(5);
        // One second at 60 steps per second is about 60 updates; the bounds of 40 and 80 below
        // leave 20 on either side for timing. The short sleep keeps frames quicker than steps, so
        // that some passes draw without updating.
        if (GetTickCount() - start > 1000)
            PostMessageA(application.hWnd, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(application.run(), 0);
    ASSERT_GE(application.trace.size(), 3u);
    EXPECT_EQ(application.trace[1], "render");
    // About a second of program time in fixed steps, however fast the frames ran.
    EXPECT_GT(application.updates, 40);
    EXPECT_LT(application.updates, 80);
    EXPECT_GT(application.renders, application.updates);
}

TEST(MainLoop, KeyGoingDownIsPressedInTheFirstStepOfAFrameOnly)
{
    // Slow frames make every pass run several update steps.
    ScriptedApplication application;
    // A pass is counted from its render: onRender opens a new entry and sets the step number back
    // to 0, and the updates that follow, up to the next render, belong to it.
    int pass = 0;
    int stepInPass = 0;
    std::vector<std::vector<int>> pressedSteps; // per pass, the steps in which the key read pressed
    application.onRender = [&] {
        ++pass;
        stepInPass = 0;
        pressedSteps.emplace_back();
        // 40 ms is about 2.4 steps of 16.7 ms, so passes run two or three updates, enough to show
        // a press that lasted beyond the first.
        Sleep(40);
        if (pass == 20) {
            BYTE keys[256] = {};
            keys['K'] = 0x80;
            SetKeyboardState(keys);
        }
        if (pass == 40)
            PostMessageA(application.hWnd, WM_CLOSE, 0, 0);
    };
    application.onUpdate = [&] {
        const tovrel::Keyboard& keyboard = tovrel::Keyboard::instance();
        // back() on an empty vector is undefined, so an update before any render is passed over.
        if (!pressedSteps.empty() && keyboard.keyPressed('K'))
            pressedSteps.back().push_back(stepInPass);
        if (pass >= 20) {
            EXPECT_TRUE(keyboard.keyDown('K'));
        }
        ++stepInPass;
    };
    EXPECT_EQ(application.run(), 0);

    int passesWithPress = 0;
    for (size_t i = 0; i < pressedSteps.size(); ++i) {
        if (pressedSteps[i].empty())
            continue;
        ++passesWithPress;
        // A press still read in the second step of the pass would give {0, 1} here.
        EXPECT_EQ(pressedSteps[i], std::vector<int>{0}) << "in pass " << i;
    }
    EXPECT_EQ(passesWithPress, 1) << "the key is pressed in exactly one step";
    EXPECT_GT(application.updates, application.renders) << "frames this slow run several steps each";
}

TEST(MainLoop, StartFullScreenShowsTheWindowInFullScreen)
{
    ScriptedApplication application;
    application.startFullScreen = true;
    RECT firstFrame = {};
    bool fullScreenAtFirstFrame = false;
    application.onRender = [&] {
        if (application.renders == 1) {
            fullScreenAtFirstFrame = application.isFullScreen;
            // Read during the frame, because the window is gone by the time run() returns.
            GetWindowRect(application.hWnd, &firstFrame);
            PostMessageA(application.hWnd, WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(application.run(), 0);
    EXPECT_TRUE(fullScreenAtFirstFrame);
    EXPECT_EQ(firstFrame.right - firstFrame.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(firstFrame.bottom - firstFrame.top, GetSystemMetrics(SM_CYSCREEN));
}

// The tests below give the loop a wait source.

// Deactivates the application's window once it is the active foreground window, in a frame of
// its own; true in the frame that did.
bool deactivateOnceActive(ScriptedApplication& application, bool& deactivated)
{
    // Waits for the real activation to have arrived. If the window were told earlier that it is
    // inactive, that activation could still come and make it active again.
    if (deactivated || !application.isActive || GetForegroundWindow() != application.hWnd)
        return false;
    // Sent, not posted, so isActive has changed by the time the caller goes on. The system's own
    // foreground window is not touched.
    SendMessageA(application.hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    deactivated = true;
    return true;
}

TEST(MainLoopWaitSource, InactiveWindowWakesForAHandleAndDrawsTheFrameThatPollAsksFor)
{
    ScriptedApplication application;
    EventSource source;
    application.waitSource = &source;
    bool deactivated = false;
    int inactivePolls = 0;
    int inactiveRenders = 0;
    int updatesWhileInactive = 0;
    source.onPoll = [&] {
        if (!application.isActive)
            ++inactivePolls;
        // Asks for no frame while active, so framesShown counts nothing but the frame drawn while
        // inactive.
        return !application.isActive;
    };
    application.onUpdate = [&] {
        if (!application.isActive)
            ++updatesWhileInactive;
    };
    application.onRender = [&] {
        if (deactivateOnceActive(application, deactivated)) {
            // The timeout is INFINITE here, so this signal is what brings the loop to poll(). The
            // poll asks for a frame, and that frame closes the window.
            SetEvent(source.event);
        } else if (deactivated) {
            ++inactiveRenders;
            EXPECT_EQ(source.framesShown, 0) << "the frame was told shown before it was drawn";
            PostMessageA(application.hWnd, WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(application.run(), 0);
    EXPECT_TRUE(deactivated);
    EXPECT_EQ(source.framesShown, 1);
    EXPECT_EQ(inactivePolls, 1);
    EXPECT_EQ(inactiveRenders, 1);
    EXPECT_EQ(updatesWhileInactive, 0);
}

TEST(MainLoopWaitSource, InactiveWindowPollsAfterTheTimeoutAndDrawsOnlyWhenAsked)
{
    ScriptedApplication application;
    EventSource source;
    source.timeout = 20;
    application.waitSource = &source;
    bool deactivated = false;
    int inactivePolls = 0;
    int inactiveRenders = 0;
    source.onPoll = [&] {
        if (application.isActive)
            return false;
        ++inactivePolls;
        // The event is never set, so these polls come from the 20 ms timeout. The first two ask
        // for nothing and the third for a frame, which makes three polls but one render.
        return inactivePolls == 3;
    };
    application.onRender = [&] {
        // The call has to come first: it returns true in the frame that deactivates, which keeps
        // that frame out of the count, and false in the ones after it.
        if (!deactivateOnceActive(application, deactivated) && deactivated) {
            ++inactiveRenders;
            PostMessageA(application.hWnd, WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(application.run(), 0);
    EXPECT_EQ(inactivePolls, 3);
    EXPECT_EQ(inactiveRenders, 1) << "a poll that asks for no frame draws none";
}

TEST(MainLoopWaitSource, ActiveWindowPollsOncePerPassWithAnUpdateStepAndNeverWithout)
{
    ScriptedApplication application;
    EventSource source;
    application.waitSource = &source;
    int stepsInPass = 0;
    bool polledInPass = false;
    int polls = 0;
    source.onPoll = [&] {
        // onRender sets both marks back, so they cover the stretch from one render to the next; a
        // poll must find at least one update in it and no earlier poll.
        EXPECT_GT(stepsInPass, 0) << "a poll in a pass without an update step";
        EXPECT_FALSE(polledInPass) << "a second poll in one pass";
        polledInPass = true;
        ++polls;
        return true;
    };
    application.onUpdate = [&] { ++stepsInPass; };
    application.onRender = [&] {
        stepsInPass = 0;
        polledInPass = false;
        Sleep(5);
        if (application.updates >= 30)
            PostMessageA(application.hWnd, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(application.run(), 0);
    EXPECT_GT(polls, 0);
    EXPECT_EQ(source.framesShown, polls) << "each poll that asked for a frame hears that it was shown";
    EXPECT_LT(polls, application.renders) << "frames faster than the steps poll less often than they draw";
}

// Processor time that this thread has used, in milliseconds.
double threadProcessorMilliseconds()
{
    FILETIME creation, exit, kernel, user;
    GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user);
    const auto ticks = [](const FILETIME& time) {
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. The times are in units of 100 ns, 10000 to the millisecond: 156250 units make
        // 15.625 ms.
        return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

TEST(MainLoop, InactiveWindowStandsStillAndItsPauseIsNotAFrame)
{
    // A few slow frames, then the window is told it lost activation, and after a pause of more
    // than a second that it has it again.
    ScriptedApplication application;
    const int framesBeforePause = 5;
    const UINT_PTR returnTimer = 1;
    const DWORD pauseMilliseconds = 1500;
    // -1 stands for not yet measured. updatesAtReturn also tells the lambdas whether the window
    // has come back.
    int updatesAtPause = 0, rendersAtPause = 0, updatesAtReturn = -1;
    int updatesWhileInactive = -1, rendersWhileInactive = -1, updatesInFirstPassBack = -1;
    double processorAtPause = 0.0, processorWhileInactive = 0.0;
    DWORD pauseStart = 0, pauseLength = 0;

    application.onRender = [&] {
        Sleep(20);
        if (application.renders == framesBeforePause) {
            SendMessageA(application.hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
            // Taken in the middle of a pass, after the deactivation, so an update still run in the
            // rest of this pass would count as one made while inactive.
            updatesAtPause = application.updates;
            rendersAtPause = application.renders;
            processorAtPause = threadProcessorMilliseconds();
            pauseStart = GetTickCount();
            // The timer speaks through the message queue, so it can wake a loop that does nothing
            // but wait for messages.
            SetTimer(application.hWnd, returnTimer, pauseMilliseconds, nullptr);
        } else if (updatesAtReturn >= 0 && updatesInFirstPassBack < 0) {
            // The steps between the return and the first render after it. An ordinary frame of
            // about 20 ms is worth 1.2 steps, so one or two are to be expected.
            updatesInFirstPassBack = application.updates - updatesAtReturn;
            PostMessageA(application.hWnd, WM_CLOSE, 0, 0);
        }
    };
    application.onMessage = [&](UINT message, WPARAM wParam) {
        // The last condition ignores a tick that was already queued when the timer was killed. The
        // WM_ACTIVATE sent below comes back into this lambda and leaves here as well.
        if (message != WM_TIMER || wParam != returnTimer || updatesAtReturn >= 0)
            return;
        // A timer goes on firing until it is killed.
        KillTimer(application.hWnd, returnTimer);
        pauseLength = GetTickCount() - pauseStart;
        processorWhileInactive = threadProcessorMilliseconds() - processorAtPause;
        // The differences are taken before the window is told that it is active, so nothing that
        // follows the return can slip into them.
        updatesWhileInactive = application.updates - updatesAtPause;
        rendersWhileInactive = application.renders - rendersAtPause;
        SendMessageA(application.hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
        updatesAtReturn = application.updates;
    };
    EXPECT_EQ(application.run(), 0);

    ASSERT_GE(updatesAtReturn, 0) << "the window never came back";
    EXPECT_EQ(updatesWhileInactive, 0) << "program time went on while inactive";
    EXPECT_EQ(rendersWhileInactive, 0);
    // Waiting for messages takes next to no processor time; a loop polling for them would take
    // about as much as the pause lasted.
    EXPECT_LT(processorWhileInactive, pauseLength / 2.0) << "over a pause of " << pauseLength << " ms";
    // Taken into the frame time, a pause this long after so few frames would fill the accumulator
    // to its cap: four steps at once.
    EXPECT_LT(updatesInFirstPassBack, 4);
}
