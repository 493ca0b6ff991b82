#include "AudioSystem.h"

#include "FakeAudio.h"
#include "Stream.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace fakeaudio {

namespace {

struct State {
    int devices = 1;
    int defaultDevice = 1;
    int lostDevice = 0;
    int streams = 0;
    std::vector<Stream*> open;
    std::vector<IMMNotificationClient*> clients;
    // When the first stream started; the script's times count from it.
    double origin = -1.0;
    bool lossDone = false;
    bool addDone = false;
    // That no default device remains is told once the lost device's streams have learnt of it.
    bool noDefaultToTell = false;
};

State state;

// Held while clients are told of a change, so that one unregistered is never called again.
std::mutex& notifying()
{
    static std::mutex lock;
    return lock;
}

std::string seconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", ms / 1000.0);
    return text;
}

// A change of the default device that clients are to be told of: the new device's id, or empty
// when none remains.
struct Change {
    bool due = false;
    std::wstring id;
};

// One period of the device: plays every running stream and carries out the script's events that
// are due.
Change tick()
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    for (Stream* stream : state.open)
        stream->period();
    if (state.origin < 0.0)
        return {};
    const double since = nowMs() - state.origin;
    const Script& script = fakeaudio::script();
    if (script.loseAt >= 0.0 && !state.lossDone && since >= 1000.0 * script.loseAt && state.defaultDevice != 0) {
        state.lossDone = true;
        state.lostDevice = state.defaultDevice;
        state.defaultDevice = 0;
        state.noDefaultToTell = true;
        logLine("device " + std::to_string(state.lostDevice) + " lost at " + seconds(since));
        for (Stream* stream : state.open)
            if (stream->deviceNumber() == state.lostDevice)
                stream->wake();
        return {};
    }
    if (state.noDefaultToTell) {
        const bool unaware = std::any_of(state.open.begin(), state.open.end(), [](Stream* stream) {
            return stream->deviceNumber() == state.lostDevice && stream->unaware();
        });
        if (unaware)
            return {};
        state.noDefaultToTell = false;
        return {true, L""};
    }
    if (script.addAt >= 0.0 && !state.addDone && since >= 1000.0 * script.addAt) {
        state.addDone = true;
        state.defaultDevice = ++state.devices;
        logLine("device " + std::to_string(state.defaultDevice) + " is the default at " + seconds(since));
        return {true, L"fake-" + std::to_wstring(state.defaultDevice)};
    }
    return {};
}

void runClock()
{
    for (;;) {
        Sleep(10);
        std::lock_guard<std::mutex> guard(notifying());
        const Change change = tick();
        if (!change.due)
            continue;
        // A device gone with none in its place is told as no default: a null id.
        const wchar_t* told = change.id.empty() ? nullptr : change.id.c_str();
        std::vector<IMMNotificationClient*> clients;
        {
            std::lock_guard<std::recursive_mutex> lock(systemLock());
            clients = state.clients;
        }
        for (IMMNotificationClient* client : clients)
            for (ERole role : {eConsole, eMultimedia, eCommunications})
                client->OnDefaultDeviceChanged(eRender, role, told);
    }
}

} // namespace

std::recursive_mutex& systemLock()
{
    static std::recursive_mutex lock;
    return lock;
}

int defaultDevice()
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    return state.defaultDevice;
}

bool deviceLost(int device)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    return device == state.lostDevice;
}

int addStream(Stream* stream)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    state.open.push_back(stream);
    return ++state.streams;
}

void removeStream(Stream* stream)
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    state.open.erase(std::remove(state.open.begin(), state.open.end(), stream), state.open.end());
}

void streamStarted()
{
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    if (state.origin >= 0.0)
        return;
    state.origin = nowMs();
    // It runs as long as the process: the DLL is never unloaded (DllCanUnloadNow).
    std::thread(runClock).detach();
}

void addClient(IMMNotificationClient* client)
{
    std::lock_guard<std::mutex> told(notifying());
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    state.clients.push_back(client);
}

void removeClient(IMMNotificationClient* client)
{
    std::lock_guard<std::mutex> told(notifying());
    std::lock_guard<std::recursive_mutex> guard(systemLock());
    state.clients.erase(std::remove(state.clients.begin(), state.clients.end(), client), state.clients.end());
}

} // namespace fakeaudio
