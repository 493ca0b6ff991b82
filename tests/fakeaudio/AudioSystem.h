#pragma once

// The state of the fake audio system that all its objects share: which devices there are and
// which is the default, the streams open on them, and the clients told of changes. A thread of
// its own plays the running streams in real time and carries out the script's events.

#include <mmdeviceapi.h>

#include <mutex>

namespace fakeaudio {

class Stream;

// Guards every object's state; the clock's thread holds it while it plays the streams.
std::recursive_mutex& systemLock();

// The default render device's number, 0 while there is none.
int defaultDevice();
bool deviceLost(int device);

// Streams are known from their Initialize to their release; the number names their files.
int addStream(Stream* stream);
void removeStream(Stream* stream);
// A stream started: the first one starts the clock, from which the script's times count.
void streamStarted();

void addClient(IMMNotificationClient* client);
void removeClient(IMMNotificationClient* client);

} // namespace fakeaudio
