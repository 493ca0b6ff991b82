#pragma once

// A scripted Windows audio system of the tests' own: a DLL that serves CLSID_MMDeviceEnumerator in
// place of Wine's mmdevapi once a Wine prefix of the tests' own names it as that class's
// InprocServer32 (tests/e2e/audio-device-e2e.sh does). It plays what Wine's ALSA device never does here:
// a device that refuses the program's format, one that goes away while playing, and a default
// device that changes. What the program renders is written into files that the test reads.
//
// The script is the environment variable FAKE_AUDIO, "key=value" pairs separated by ";":
//   out=FOLDER      where the files go (a Windows path); required
//   mix=R,B,C       the devices' mix format: R Hz, B bits ("float" for 32-bit float, 16, 24 in
//                   3-byte containers or 32), C channels; always WAVE_FORMAT_EXTENSIBLE, as
//                   Windows gives it. Default 48000,float,2, as Wine's.
//   convert=no      the system converts no PCM: a stream is taken in the mix format alone, as on
//                   Windows without AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM
//   lose=S          S seconds after the first stream started, the default device goes away: its
//                   streams' events are signalled and every call answers
//                   AUDCLNT_E_DEVICE_INVALIDATED; once each of its running streams has answered
//                   so, the clients are told that no default device remains (a null id): the
//                   program learns of the loss from its stream first, always the same way
//   add=S           S seconds after the first stream started, a new device comes and becomes the
//                   default, and the clients are told (a device still there stays usable)
//   wasapi=none     the first enumerator asked for is refused, as on a system without WASAPI; the
//                   later ones (winmm's, for waveOut) are Wine's own
// Without FAKE_AUDIO every enumerator is Wine's own, so that the prefix's other programs play as
// usual.
//
// Device 1 is the default at the start; each added one takes the next number. Capture devices do
// not exist. The files in FOLDER:
//   log.txt     a line for each stream refused or opened, each device lost or added, and the
//               enumerator refused
//   N.wav       what the program wrote into stream N (numbered from 1 as they open), in the
//               stream's format, with a complete header at every moment
//   N.times     "FRAME MILLISECONDS" for each buffer the program released: the buffer's first frame
//               in N.wav and when it plays, in milliseconds since the DLL was loaded
// A device plays in real time by the performance counter, each stream's frames in order from its
// Start on (silence where the program left too few, and the frames that come later after it);
// every 10 ms it signals each running stream's event.

#include <windows.h>

#include <mmreg.h>

#include <string>

namespace fakeaudio {

struct Script {
    bool active = false;
    std::string folder;
    WAVEFORMATEXTENSIBLE mix = {};
    bool converts = true;
    double loseAt = -1.0;
    double addAt = -1.0;
    bool noWasapi = false;
};

// The script of this process, read once.
const Script& script();

// "48000 Hz, 32-bit float, 6 channels"
std::string formatText(const WAVEFORMATEX& format);

// Milliseconds since the DLL was loaded.
double nowMs();

// Appends a line to FOLDER\log.txt.
void logLine(const std::string& line);

} // namespace fakeaudio
