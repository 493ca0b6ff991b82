#!/usr/bin/env bash
# End-to-end tests of the window's sound on audio devices that Wine's own cannot be made to be:
# the fake audio system of tests/fakeaudio, registered as Windows' audio device enumerator in a
# Wine prefix of these tests' own, plays a device that refuses the program's format, one that goes
# away while playing, and a default device that changes, and writes what the program plays into
# files that device-check.py compares with the same project's --sound file.
#   audio-device-e2e.sh CASE   with PARVANE_EXE, PARVANE_E2E_HELPERS, PARVANE_WINE_ROOT and
#                              PARVANE_FAKE_AUDIO (the built fakeaudio.dll) set
set -euo pipefail
session_name=$1
session_environment=fake-audio
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

check="python3 $(dirname "${BASH_SOURCE[0]}")/device-check.py"

# In this prefix alone, COM makes the audio device enumerator from the fake.
wine reg add 'HKLM\Software\Classes\CLSID\{BCDE0395-E52F-467C-8E3D-C4579291692E}\InprocServer32' /ve \
  /d "$(winepath -w "$PARVANE_FAKE_AUDIO")" /f >/dev/null 2>&1 || fail "the fake audio system could not be registered"

# The sound: on the left a 440 Hz sine by samp, on the right a ramp, samp % 65536 - 32768 exactly;
# from the two the tests tell which sample each frame played holds.
# The picture: green and blue by turns, every half second.
ramp='vec2 mainSound(int samp, float time)\n{\n    float phase = float(((samp % 44100) * 440) % 44100) / 44100.0;\n    return vec2(sin(6.2831853 * phase), float(samp % 65536) / 32768.0 - 1.0);\n}\n'
blinking='void mainImage(out vec4 c, in vec2 p) { c = fract(iTime) < 0.5 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0); }'

# start_ramp SCRIPT: the ramp project in the window on the fake audio system with FAKE_AUDIO
# SCRIPT, its files in $fake; the first two seconds of its sound as --sound writes them in
# $run_dir/reference.wav. Wine's own sound, where the program uses it, goes into
# $run_dir/capture.wav through ALSA's file plugin.
start_ramp() {
  new_run_folder
  sound_project "$run_dir/ramp.json" "$ramp" "$blinking"
  render -- --render 2 --size 8x8 --fps 1 --out frames --sound reference.wav ramp.json
  [ "$status" = 0 ] || fail "--render --sound ended with $status: $(cat "$run_dir.err")"
  fake="$run_dir/fake"
  mkdir -p "$fake"
  capture_home
  parvane_start "$run_dir" HOME="$run_dir/home" "FAKE_AUDIO=out=Z:${fake//\//\\};$1" -- ramp.json
  wait_for_window
  activate_parvane
  wait_for_area "$client" "$blue"
}

# fake_says START: a line of the fake's log begins with START.
fake_says() {
  seen="the fake's log: $(tr '\n' '|' <"$fake/log.txt" 2>/dev/null)"
  local line
  [ -f "$fake/log.txt" ] || return 1
  while IFS= read -r line; do
    [[ $line != "$1"* ]] || return 0
  done <"$fake/log.txt"
  return 1
}

# played SECONDS FILE: the WAV file has had at least SECONDS of the program's sound written into
# it, and the last written is sound.
played() {
  seen="$(stat -c %s "$2" 2>/dev/null || echo 0) bytes in $2"
  [ -f "$2" ] && python3 - "$2" "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
rate, block = struct.unpack("<I", data[24:28])[0], struct.unpack("<H", data[32:34])[0]
frames = (len(data) - data.find(b"data") - 8) // block
sys.exit(0 if frames >= float(sys.argv[2]) * rate and any(data[-block * 100:]) else 1)
PY
}

quit() {
  hold_keys Escape
  expect_exit_code 0
}

# sound_lines EXPECTED...: the program's lines about its audio output are exactly these, in order
# (the count of samples that the sound pass made too late for the start is another matter).
sound_lines() {
  local found expected
  found=$(grep '^Sound: ' "$session_work/parvane.log" | grep -v ' samples were not made in time ' || true)
  expected=$(printf '%s\n' "$@")
  [ "$found" = "${expected%$'\n'}" ] || fail "the lines about the sound:
$found
expected:
$expected"
}

# mix_format MIX TEXT: a device that takes only its own mix format MIX (as FAKE_AUDIO and
# device-check.py write it; TEXT as the fake's log does), without the system's conversion: the
# program plays 44,100 Hz 16-bit through its resampler into that format.
mix_format() {
  start_ramp "convert=no;mix=$1"
  wait_until 20 "1.5 s of sound in the device's format" played 1.5 "$fake/1.wav"
  quit
  fake_says "refused: 44100 Hz, 16-bit PCM, 2 channels" || fail "44,100 Hz 16-bit was not asked for first ($seen)"
  fake_says "stream 1 on device 1: $2" || fail "no stream in the mix format ($seen)"
  sound_lines
  $check "$run_dir/reference.wav" "$1" "$fake/1.wav"
}

case_mix_float_6() {
  mix_format 48000,float,6 "48000 Hz, 32-bit float, 6 channels"
}

case_mix_24_bit() {
  mix_format 96000,24,2 "96000 Hz, 24-bit PCM, 2 channels"
}

# The default device changes while the sound plays: the output follows it, without a line, and
# the new device plays on from the sample of its time.
case_default_changes() {
  start_ramp "add=1.5"
  wait_until 20 "the new default device" fake_says "device 2 is the default at "
  wait_until 20 "a second on the new device" played 1 "$fake/2.wav"
  quit
  fake_says "stream 2 on device 2: 44100 Hz, 16-bit PCM, 2 channels" || fail "the new device was not opened ($seen)"
  sound_lines
  $check "$run_dir/reference.wav" 44100,16,2 --in-step "$fake/1.wav" "$fake/2.wav"
}

# The device goes away while playing, and none comes: one line, the picture goes on, and the
# program ends as it would have.
case_device_lost() {
  start_ramp "lose=1.5"
  wait_until 20 "the loss of the device" fake_says "device 1 lost at "
  wait_until 10 "the line about the lost device" grep -q '^Sound: ' "$session_work/parvane.log"
  wait_for_area "$client" "$green"
  wait_for_area "$client" "$blue"
  quit
  sound_lines "Sound: the audio device went away (0x88890004); the picture goes on without sound"
  $check "$run_dir/reference.wav" 44100,16,2 "$fake/1.wav"
  [ ! -e "$fake/2.wav" ] || fail "a stream was opened with no device there"
}

# The device goes away, and later a new default device comes: the sound plays on there from the
# sample of its time, said in a second line.
case_device_lost_and_back() {
  start_ramp "lose=1.5;add=3"
  wait_until 20 "the new default device" fake_says "device 2 is the default at "
  wait_until 20 "a second on the new device" played 1 "$fake/2.wav"
  quit
  fake_says "device 1 lost at " || fail "device 1 was not lost ($seen)"
  sound_lines "Sound: the audio device went away (0x88890004); the picture goes on without sound" \
    "Sound: playing on the default audio device"
  $check "$run_dir/reference.wav" 44100,16,2 --in-step "$fake/1.wav" "$fake/2.wav"
}

# A system without WASAPI: the program plays through waveOut by itself, here Wine's own, whose
# sound ALSA's file plugin captures.
case_no_wasapi() {
  start_ramp "wasapi=none"
  wait_until 20 "a second of sound through waveOut" played 1 "$run_dir/capture.wav"
  quit
  fake_says "no enumerator" || fail "the program did not ask for WASAPI first ($seen)"
  sound_lines
  $check "$run_dir/reference.wav" 44100,16,2 "$run_dir/capture.wav"
}

case $session_name in
  mix-float-6) case_mix_float_6 ;;
  mix-24-bit) case_mix_24_bit ;;
  default-changes) case_default_changes ;;
  device-lost) case_device_lost ;;
  device-lost-and-back) case_device_lost_and_back ;;
  no-wasapi) case_no_wasapi ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
