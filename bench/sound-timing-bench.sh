#!/usr/bin/env bash
# The sound pass's timing on a paced sink: Wine plays through a PulseAudio daemon of this script's
# own (Debian's pulseaudio; its null sink keeps the system's clock), whose monitor is recorded.
# The sound pass names every sample it makes (samp % 32768 left, 1 + samp / 32768 right), so the
# recording says which program sample reached the sink when; SoundTimingDemo logs, by the same
# clock, which program time each frame showed (bench/sound-timing.py reads both). Prints:
# - launch to first sound: from starting Parvane.exe to the first sample reaching the sink
#   (Mesa's shader cache warm), PARVANE_BENCH_ROUNDS rounds (default 5);
# - the lag of the sound against the picture (the picture's program time when a sample reaches
#   the sink, less the sample's own time: positive when the sound lags) over sessions of a
#   minute (PARVANE_BENCH_SESSIONS, default 3), in stretches: from the start, after Backspace,
#   while paused by Space and after resuming, in full screen by Alt+Enter and back; the last
#   stretch plays 30 s for the drift, and counts the moves of the sound (a sample that is not
#   followed by the one after it, with the fade from the old place to the new); the goal is
#   within a frame, 1/60 s;
# - the sink's own latency: from the moment a plain WASAPI client's clock (IAudioClock) says a
#   sample plays to its reaching the sink (SinkLatencyClient), which no program can see through
#   WASAPI here; and PulseAudio's own figures for the sink and the buffer it holds for Wine;
# - the window's frame rate with the sound pass against the same project without it, on this
#   sink and, for comparison, into ALSA's file plugin (not paced), alternating (the goal: at
#   least 0.95), for the naming sound and a heavy synthesiser.
# Nothing outside the run's folder changes: the daemon has its own runtime folder and socket and
# ends with the run, and Wine's audio driver is set to pulse in this benchmark's prefix alone.
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/../tools/install-deps.sh" pulseaudio pulseaudio-utils libpulse0:i386
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" sound-timing 5 3
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f </dev/null >/dev/null 2>&1
sessions=${PARVANE_BENCH_SESSIONS:-3}
exe=$build/demo/Parvane.exe
analyse=$top/bench/sound-timing.py

daemon=""
keeper=""
recorder=""
program=""
# Only what this script started itself, and the work folder: the display that wine_env_up may
# have started stays.
finish() {
  for pid in "$program" "$recorder" "$keeper" "$daemon"; do
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; } || true
  done
  rm -rf "$work"
}
trap finish EXIT

# The daemon: no configuration read but this one, a socket that every client may use, and one
# null sink at the program's own format (so that nothing is converted on the way).
mkdir -p "$work/pulse/home"
cat >"$work/pulse/daemon.pa" <<PA
load-module module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1
load-module module-null-sink sink_name=paced rate=44100 channels=2 format=s16le
set-default-sink paced
PA
export PULSE_SERVER=unix:$work/pulse/native PULSE_COOKIE=$work/pulse/home/cookie
env -u DISPLAY HOME="$work/pulse/home" XDG_RUNTIME_DIR="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse" \
  PULSE_STATE_PATH="$work/pulse/state" pulseaudio -n -F "$work/pulse/daemon.pa" --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=no --system=no --realtime=no --high-priority=no \
  --log-target=file:"$work/pulse/daemon.log" </dev/null >/dev/null 2>&1 &
daemon=$!
for i in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "sound-timing: PulseAudio did not start (see its log below)" >&2; cat "$work/pulse/daemon.log" >&2; exit 1; }
# A reader of the sink's monitor for the whole run, asking for 10 ms: without one, the null sink
# left without clients takes its next samples in blocks of seconds, and a stream that starts then
# is held back (Wine drops what it wrote meanwhile), as no playing device would.
parec -d paced.monitor --latency-msec=10 --raw >/dev/null 2>&1 &
keeper=$!

image='"code": "void mainImage(out vec4 c, in vec2 p) { c = vec4(p / iResolution.xy, 0.5 + 0.5 * sin(iTime), 1.0); }"'
# project NAME MAINSOUND: NAME.json with the sound pass and NAME-quiet.json without it.
project() {
  printf '{"renderpass": [{"type": "image", %s}, {"type": "sound", "code": "%s"}]}\n' "$image" "$2" >"$work/$1.json"
  printf '{"renderpass": [{"type": "image", %s}]}\n' "$image" >"$work/$1-quiet.json"
}
# Values written as (q + 0.5) / 32768 come out of the packing as exactly q.
project timing 'vec2 mainSound(int samp, float time) { return (vec2(float(samp % 32768), float(1 + samp / 32768)) + 0.5) / 32768.0; }'
project heavy 'vec2 mainSound(int samp, float time) { vec2 s = vec2(0.0); for (int i = 1; i <= 400; i++) s += sin(6.2831853 * 110.0 * float(i) * time * vec2(1.0, 1.002)) / float(i); return 0.05 * s; }'

clock() { date +%s.%N; }

# record NAME: records the sink's monitor into NAME.raw, with the moments of its reads in
# NAME.stamps, until stop_recording.
record() {
  python3 - "$work/$1.raw" "$work/$1.stamps" <<'PY' &
import os, signal, subprocess, sys, time
reader = subprocess.Popen(["parec", "-d", "paced.monitor", "--format=s16le", "--rate=44100", "--channels=2",
                           "--latency-msec=10", "--raw"], stdout=subprocess.PIPE)
signal.signal(signal.SIGTERM, lambda *_: (reader.terminate(), reader.wait(), sys.exit(0)))
total = 0
with open(sys.argv[1], "wb", buffering=0) as raw, open(sys.argv[2], "w", buffering=1) as stamps:
    while True:
        data = os.read(reader.stdout.fileno(), 65536)
        now = time.time()
        if not data:
            break
        raw.write(data)
        total += len(data)
        stamps.write("%.6f %d\n" % (now, total))
PY
  recorder=$!
  # Until the recorder's first read: the sink's monitor is then being recorded.
  for i in $(seq 100); do
    [ -s "$work/$1.stamps" ] && break
    sleep 0.05
  done
}

stop_recording() {
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
  recorder=""
}

stop_program() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=""
}

# keys KEY...: holds the keys together long enough for the program's polling to see them.
keys() {
  local down=() up=() key
  for key in "$@"; do
    down+=(keydown "$key")
    up=(keyup "$key" "${up[@]}")
  done
  xdotool "${down[@]}" sleep 0.15 "${up[@]}"
}

# Seconds from launching Parvane.exe to its first sample reaching the sink.
first_sound() {
  record first
  local launch
  launch=$(clock)
  (cd "$work" && exec wine "$exe" timing.json) >/dev/null 2>&1 </dev/null &
  program=$!
  local seen=none
  for i in $(seq 600); do
    seen=$(python3 "$analyse" first "$work/first.raw" "$work/first.stamps" "$launch")
    [ "$seen" = none ] || break
    sleep 0.1
  done
  stop_program
  stop_recording
  echo "$seen"
}

# session ROUND: a minute of the timing project in SoundTimingDemo, with the keys pressed from
# outside, analysed into session-ROUND.json.
session() {
  record "session-$1"
  (cd "$work" && exec wine "$build/bench/SoundTimingDemo.exe" 120 timing.json) >"$work/frames-$1.log" 2>"$work/session-$1.err" </dev/null &
  program=$!
  local window=""
  for i in $(seq 300); do
    window=$(xdotool search --name '^timing\.json - Parvane' 2>/dev/null | head -n 1) || true
    [ -z "$window" ] || break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "sound-timing: no window of SoundTimingDemo: $(cat "$work/session-$1.err")" >&2; exit 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null
  sleep 5
  keys BackSpace
  sleep 4
  keys space
  sleep 2
  keys space
  sleep 4
  keys Alt_L Return
  sleep 4
  keys Alt_L Return
  # 30 s and more of playing, with the sink's latencies read on the way.
  for i in $(seq 6); do
    sleep 5
    pactl list sinks >>"$work/latency-sink.txt"
    pactl list sink-inputs >>"$work/latency-input.txt"
  done
  sleep 1.5
  keys Escape
  wait "$program" || true
  program=""
  stop_recording
  echo "session $1:"
  python3 "$analyse" session "$work/session-$1.raw" "$work/session-$1.stamps" "$work/frames-$1.log" "$work/session-$1.json"
  sed 's/^/  /' "$work/session-$1.err"
}

# The shaders compiled once, so that Mesa's cache is warm for the start-up figures. The daemon's
# first stream goes with them, too: it reached the sink some 45 ms later than the streams after it.
(cd "$work" && wine "$build/bench/FrameRateDemo.exe" 1 timing.json && wine "$build/bench/FrameRateDemo.exe" 1 heavy.json) \
  >/dev/null 2>&1 </dev/null

firsts=()
for round in $(seq "$rounds"); do
  firsts+=("$(first_sound)")
done
echo "launch to first sound reaching the sink: median $(printf '%s\n' "${firsts[@]}" | median) s of $rounds (${firsts[*]})"

# latency ROUND: what the plain client's clock does not count, in ms.
latency() {
  record "client-$1"
  (cd "$work" && wine "$build/bench/SinkLatencyClient.exe" 5) >"$work/client-$1.log" 2>&1 </dev/null
  stop_recording
  python3 "$analyse" latency "$work/client-$1.raw" "$work/client-$1.stamps" "$work/client-$1.log"
}
latencies=()
for round in $(seq "$sessions"); do
  latencies+=("$(latency "$round")")
done
echo "the sink's latency beyond what WASAPI reports (a plain client's clock against the sample reaching" \
  "the sink): median $(printf '%s\n' "${latencies[@]}" | median) ms of $sessions (${latencies[*]})"
for round in $(seq "$sessions"); do
  session "$round"
done
python3 "$analyse" summary "$(printf '%s\n' "${latencies[@]}" | median)" "$work"/session-*.json
# PulseAudio's figures in microseconds: the sink's, and the two of Wine's stream.
sink=$(sed -n 's/^\tLatency: \([0-9]*\) usec.*/\1/p' "$work/latency-sink.txt" | median)
buffer=$(sed -n 's/^\tBuffer Latency: \([0-9]*\) usec/\1/p' "$work/latency-input.txt" | median)
input=$(sed -n 's/^\tSink Latency: \([0-9]*\) usec/\1/p' "$work/latency-input.txt" | median)
echo "PulseAudio's figures, medians while the sessions played: the sink's latency $(awk -v v="$sink" 'BEGIN { printf "%.1f", v / 1000 }') ms" \
  "(for Wine's stream: $(awk -v v="$input" 'BEGIN { printf "%.1f", v / 1000 }') ms), the buffer it holds for Wine's stream" \
  "$(awk -v v="$buffer" 'BEGIN { printf "%.1f", v / 1000 }') ms"

# The same frame rates with Wine's sound going into a file through ALSA instead, in the prefix
# that bench/sound-bench.sh uses: not paced (Wine writes there about 1.5 times faster than real
# time), for comparison in the same run.
mkdir -p "$work/alsa"
cat >"$work/alsa/.asoundrc" <<ALSA
pcm.!default { type plug slave { pcm "capture_file" format S16_LE } }
pcm.capture_file { type file slave.pcm "null" file "$work/alsa/capture.wav" format "wav" }
ALSA
(wine_env_up "$build/wine-bench" 1280x720 sound)

# on_paced_sink PROJECT and into_file PROJECT: the frames per second (and allocations) of the
# project on the paced sink, and into the file.
on_paced_sink() {
  (cd "$work" && wine "$build/bench/FrameRateDemo.exe" "$seconds" "$1") </dev/null 2>/dev/null
}
into_file() {
  (wine_env_up "$build/wine-bench" 1280x720 sound && cd "$work" &&
    env -u PULSE_SERVER HOME="$work/alsa" wine "$build/bench/FrameRateDemo.exe" "$seconds" "$1") </dev/null 2>/dev/null
}
for name in timing heavy; do
  pairs "  paced" on_paced_sink 'a / b' "$name.json" "$name-quiet.json"
  on_paced=$pairs_median
  pairs "  into the file" into_file 'a / b' "$name.json" "$name-quiet.json"
  echo "$name: frame rate with the sound pass against without: on the paced sink median $on_paced of $rounds," \
    "into ALSA's file $pairs_median (goal: at least 0.95)"
done
