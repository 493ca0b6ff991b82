#!/usr/bin/env bash
# End-to-end tests of the sound pass: projects of the tests' own rendered with --sound into WAV
# files checked sample for sample against values that sound-check.py computes from the packing,
# and played in the window with Wine's sound sent into a file through ALSA's file plugin (an
# .asoundrc in a HOME of the test's own). That sink is not paced, so a capture shows what is
# played and in which order, not when.
#   sound-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

check="python3 $(dirname "${BASH_SOURCE[0]}")/sound-check.py"
# The window of the clock project, as its title begins.
title="clock.json - Parvane"

# A 440 Hz sine on the left, by samp; on the right a ramp by samp through every 16-bit value.
tones='vec2 mainSound(int samp, float time)\n{\n    float phase = float(((samp % 44100) * 440) % 44100) / 44100.0;\n    return vec2(sin(6.2831853 * phase), float((samp * 7) % 65536) / 32768.0 - 1.0);\n}\n'
# On the left how far time is from the sample's own; on the right the edges and beyond.
edges='vec2 mainSound(int samp, float time)\n{\n    int k = samp % 5;\n    float edge = k == 0 ? 1.0 : k == 1 ? 1.5 : k == 2 ? -1.0 : k == 3 ? -1.5 : 65535.0 / 32768.0 - 1.0;\n    return vec2((time * 44100.0 - float(samp)) / 64.0, edge);\n}\n'
# The sine on the left; on the right where the sample is, samp / 128 + 1 - 32768.
clock='vec2 mainSound(int samp, float time)\n{\n    float phase = float(((samp % 44100) * 440) % 44100) / 44100.0;\n    return vec2(sin(6.2831853 * phase), float(samp / 128 + 1) / 32768.0 - 1.0);\n}\n'

# render_sound PROJECT FRAMES RATE: --render with --sound sound.wav into frames/ in run_dir.
render_sound() {
  render -- --render "$2" --size 8x8 --fps "$3" --out frames --sound sound.wav "$1"
  [ "$status" = 0 ] || fail "--render --sound $1 ended with $status: $(cat "$run_dir.err")"
  [ "$(ls "$run_dir/frames" | wc -l)" = "$2" ] || fail "not $2 frames beside the sound"
}

# Blocks of 262,144 samples: 7 s at 1 frame a second crosses the first border.
case_render_tones() {
  new_run_folder
  sound_project "$run_dir/tones.json" "$tones"
  render_sound tones.json 7 1
  $check tones "$run_dir/sound.wav" 308700
  # round(7 x 1001 / 30000 x 44100) = round(10300.29)
  render -- --render 7 --size 8x8 --fps 30000/1001 --out - --sound ntsc.wav tones.json
  [ "$status" = 0 ] || fail "--out - --sound ended with $status: $(cat "$run_dir.err")"
  [ "$(stat -c %s "$run_dir.out")" = $((7 * 8 * 8 * 3)) ] || fail "the raw frames are not all on standard output"
  $check tones "$run_dir/ntsc.wav" 10300
}

# The whole track and past its end: every block's time, the edges, silence after 180 s.
case_render_edges() {
  new_run_folder
  sound_project "$run_dir/edges.json" "$edges"
  render_sound edges.json 181 1
  $check edges "$run_dir/sound.wav" 7982100
}

# The sound pass reads its texture input by its sampler, knows the texture's size, and has none of
# the picture's inputs.
case_render_inputs() {
  new_run_folder
  # Two texels: black, then white.
  printf 'P3\n2 1\n255\n0 0 0 255 255 255\n' >"$run_dir/two.ppm"
  convert "$run_dir/two.ppm" "PNG32:$run_dir/two.png"
  cat >"$run_dir/textured.json" <<'JSON'
{"renderpass": [
  {"type": "image", "code": "void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }"},
  {"type": "sound", "inputs": [{"type": "texture", "channel": 1, "src": "two.png",
     "sampler": {"filter": "nearest", "wrap": "repeat", "vflip": "false"}}],
   "code": "vec2 mainSound(int samp, float time) { return vec2(texelFetch(iChannel1, ivec2(samp % 2, 0), 0).r * 2.0 - 1.0, iChannelResolution[1].x / 4.0 - 1.0); }"}
]}
JSON
  render -- --render 1 --size 8x8 --out frames --sound textured.wav textured.json
  [ "$status" = 0 ] || fail "a sound pass with a texture ended with $status: $(cat "$run_dir.err")"
  python3 - "$run_dir/textured.wav" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()[44:]
values = struct.unpack("<%dh" % (len(data) // 2), data)
# -1 and +1 by turns on the left, (2 / 4 - 1) = -0.5 on the right.
for i in range(len(values) // 2):
    expected = (-32768 if i % 2 == 0 else 32512, -16384)
    if values[2 * i:2 * i + 2] != expected:
        sys.exit("FAILED: sample %d is %s, expected %s" % (i, values[2 * i:2 * i + 2], expected))
PY
  for input in iTime iResolution iFrame iMouse; do
    sound_project "$run_dir/$input.json" "vec2 mainSound(int samp, float time)\n{\n    return vec2(float($input));\n}\n"
    render -- --render 1 --size 8x8 --out "frames-$input" --sound x.wav "$input.json"
    [ "$status" = 1 ] || fail "a sound pass reading $input ended with $status"
    grep -q "$input.json: Sound(3): .*$input" "$run_dir.err" || fail "no error naming $input in Sound(3): $(cat "$run_dir.err")"
  done
}

case_render_failures() {
  new_run_folder
  # A project without a sound pass, and a fragment shader alone: silence, said once.
  printf 'void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }' >"$run_dir/plain.frag"
  render -- --render 3 --size 8x8 --out frames --sound quiet.wav plain.frag
  [ "$status" = 0 ] || fail "--sound of a shader without sound ended with $status"
  grep -q 'Sound: there is no sound pass; "quiet.wav" holds silence' "$run_dir.err" || fail "no line about the silence"
  $check silence "$run_dir/quiet.wav" 2205

  sound_project "$run_dir/tones.json" "$tones"
  # --sound without --render: a command-line error.
  render -- --sound x.wav tones.json
  [ "$status" = 2 ] || fail "--sound without --render ended with $status"
  grep -q -- '--sound goes with --render' "$run_dir.err" || fail "no message for --sound without --render"
  # A file that cannot be made: exit 2, nothing drawn.
  render -- --render 3 --size 8x8 --out none --sound 'no such folder\x.wav' tones.json
  [ "$status" = 2 ] || fail "an unwritable --sound file ended with $status"
  grep -q 'Cannot write "no such folder\\x.wav"' "$run_dir.err" || fail "no message naming the file: $(cat "$run_dir.err")"
  [ ! -e "$run_dir/none" ] || fail "frames were drawn for an unwritable sound file"
  # A full disk while writing: exit 1 with the reason.
  render -- --render 3 --size 8x8 --out full --sound 'Z:\dev\full' tones.json
  [ "$status" = 1 ] || fail "a full disk ended with $status"
  grep -q 'Cannot write "Z:\\dev\\full"' "$run_dir.err" || fail "no message for the full disk: $(cat "$run_dir.err")"
  # A sound pass that does not build names its own line.
  sound_project "$run_dir/broken.json" 'vec2 mainSound(int samp, float time)\n{\n    return vec2(nothing);\n}\n'
  render -- --render 3 --size 8x8 --out broken --sound b.wav broken.json
  [ "$status" = 1 ] || fail "a broken sound pass ended with $status"
  grep -q 'broken.json: Sound(3)' "$run_dir.err" || fail "the error does not name Sound(3): $(cat "$run_dir.err")"
}

# Whether the capture holds a sample that is not silence.
sound_heard() {
  [ -f "$run_dir/capture.wav" ] && python3 -c 'import sys; sys.exit(0 if any(open(sys.argv[1], "rb").read()[44:]) else 1)' "$run_dir/capture.wav"
}

# start_clock [ARGUMENT...]: the clock project in the window, once its sound is heard.
start_clock() {
  new_run_folder
  capture_home
  sound_project "$run_dir/clock.json" "$clock"
  parvane_start "$run_dir" HOME="$run_dir/home" -- "$@" clock.json
  wait_for_window
  activate_parvane
  wait_for_area "$client" "$blue"
  wait_until 20 "sound in the capture" sound_heard
}

quit() {
  hold_keys Escape
  expect_exit_code 0
}

# The window plays the sine, the same bytes that --sound writes, across full screen and back;
# inactive with --pause-inactive, time stands still and nothing is heard, and active again it goes
# on from there.
case_window_plays() {
  start_clock --pause-inactive
  sleep 1.5
  hold_keys Alt_L Return
  sleep 1
  hold_keys Alt_L Return
  sleep 1
  activate_other_window
  sleep 1.5
  activate_parvane
  sleep 1.5
  quit
  render -- --render 10 --size 8x8 --fps 1 --out frames --sound rendered.wav clock.json
  $check window "$run_dir/capture.wav" "play silent resume" "$run_dir/rendered.wav"
}

# Restart plays from 0 again, Ctrl+M is silence while time goes on, Space a pause that is silent.
case_window_keys() {
  start_clock
  sleep 2
  hold_keys BackSpace
  sleep 1.5
  hold_keys Control_L m
  wait_until 5 "\"muted\" in the title" window_title_is "$title - muted"
  sleep 1.5
  hold_keys Control_L m
  wait_until 5 "the title without \"muted\"" window_title_is "$title"
  sleep 1.5
  hold_keys space
  sleep 1.5
  quit
  $check window "$run_dir/capture.wav" "play restart silent later silent"
}

# --mute starts muted: the title says so from the start, and nothing is heard.
case_window_mute_option() {
  new_run_folder
  capture_home
  sound_project "$run_dir/clock.json" "$clock"
  parvane_start "$run_dir" HOME="$run_dir/home" -- --mute clock.json
  wait_for_window
  activate_parvane
  wait_until 5 "\"muted\" in the title" window_title_is "$title - muted"
  sleep 2
  quit
  python3 - "$run_dir/capture.wav" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()[44:]
sys.exit("FAILED: sound was heard while muted" if len(data) < 44100 or any(data) else 0)
PY
}

# A saved sound pass plays from the time it is saved; one that does not build keeps it playing,
# with the error in the title.
case_window_live_edit() {
  start_clock
  sleep 1.5
  sound_project "$run_dir/clock.json" "${clock/440/880}"
  sleep 2
  sound_project "$run_dir/clock.json" 'vec2 mainSound(int samp, float time)\n{\n    return vec2(nothing);\n}\n'
  wait_until 10 "the error in the title" title_names "$title - clock.json: Sound(3)"
  sleep 1.5
  quit
  $check window "$run_dir/capture.wav" "play tone880"
  python3 - "$run_dir/capture.wav" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()[44:]
left = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])[0::2][-22050:]
crossings = sum(1 for a, b in zip(left, left[1:]) if a < 0 <= b)
sys.exit(0 if crossings > 200 else "FAILED: the last good sound does not play on after the failed save (%d)" % crossings)
PY
}

# Ctrl+M is the program's: a pass that reads the keyboard never sees M held with it.
case_mute_key_is_the_programs() {
  new_run_folder
  capture_home
  cat >"$run_dir/keys.json" <<JSON
{"renderpass": [
  {"type": "image", "inputs": [{"id": "4dXGRr", "channel": 0, "type": "keyboard"}],
   "code": "void mainImage(out vec4 O, in vec2 U) { O = texelFetch(iChannel0, ivec2(77, 0), 0).r > 0.5 ? vec4(0, 1, 0, 1) : vec4(0, 0, 1, 1); }"},
  {"type": "sound", "code": "$clock"}
]}
JSON
  parvane_start "$run_dir" HOME="$run_dir/home" -- keys.json
  wait_for_window
  activate_parvane
  wait_for_area "$client" "$blue"
  xdotool keydown Control_L keydown m
  wait_until 5 "\"muted\" in the title" window_title_is "keys.json - Parvane - muted"
  area_is "$client" "$blue" || fail "the shader saw Ctrl+M"
  xdotool keyup m keyup Control_L
  xdotool keydown m
  wait_for_area "$client" "$green"
  xdotool keyup m
  quit
}

# Through waveOut, as --audio waveout asks: the sine is heard, the same bytes that --sound writes,
# and a pause is silent.
case_window_waveout() {
  start_clock --audio waveout
  sleep 2
  hold_keys space
  sleep 1.5
  quit
  ! grep -q 'without sound' "$session_work/parvane.log" || fail "waveOut did not play: $(cat "$session_work/parvane.log")"
  render -- --render 10 --size 8x8 --fps 1 --out frames --sound rendered.wav clock.json
  $check window "$run_dir/capture.wav" "play silent" "$run_dir/rendered.wav"
}

# Without a sound device: one line, and the picture and the exit code are those without sound.
case_no_device() {
  new_run_folder
  mkdir -p "$run_dir/home"
  sound_project "$run_dir/clock.json" "$clock"
  parvane_start "$run_dir" HOME="$run_dir/home" -- clock.json
  wait_for_window
  activate_parvane
  wait_for_area "$client" "$blue"
  sleep 1
  quit
  [ "$(grep -c '^Sound: ' "$session_work/parvane.log")" = 1 ] || fail "not one line about the sound: $(cat "$session_work/parvane.log")"
  grep -q '^Sound: no audio device (0x80070490); the picture goes on without sound' "$session_work/parvane.log" ||
    fail "no line about the missing device: $(cat "$session_work/parvane.log")"
}

case $session_name in
  render-tones) case_render_tones ;;
  render-edges) case_render_edges ;;
  render-inputs) case_render_inputs ;;
  render-failures) case_render_failures ;;
  window-plays) case_window_plays ;;
  window-keys) case_window_keys ;;
  window-mute-option) case_window_mute_option ;;
  window-live-edit) case_window_live_edit ;;
  mute-key-is-the-programs) case_mute_key_is_the_programs ;;
  window-waveout) case_window_waveout ;;
  no-device) case_no_device ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
