#!/usr/bin/env bash
# End-to-end tests of what Parvane.exe writes: F12 screenshots of the window, compared with the
# screen, and --render's numbered frames, compared with what a shader of the test's own must draw.
#   capture-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# The window is titled after what it plays.
title="still.frag - Parvane"

expect_exit_code() {
  wait_for_exit 60
  [ "$exit_code" = "$1" ] || fail "exit code $exit_code, expected $1"
}

# A still picture, unlike the butterfly: red is the column and green the row from the bottom,
# both modulo 256.
still_shader='void mainImage(out vec4 O, in vec2 U)
{
    O = vec4(mod(floor(U), 256.0) / 255.0, 128.0 / 255.0, 1.0);
}'

# For frame n of a 48x20 render at FRAMES/SECONDS frames per second: red the column, green the
# row from the bottom, and blue n * 40 + 20 while every input is what the render defines for frame
# n (20 less when one is not).
rate_shader() {
  printf '%s\n' 'void mainImage(out vec4 O, in vec2 U)
{
    float step = '"$2"'.0 / '"$1"'.0;
    float t = float(iFrame) * step;
    bool inputs = iResolution == vec3(48.0, 20.0, 1.0) && abs(iTime - t) < 1e-4 &&
        abs(iTimeDelta - step) < 1e-6 && abs(iFrameRate - 1.0 / step) < 1e-3 && iMouse == vec4(0.0) &&
        iDate.xyz == vec3(0.0) && abs(iDate.w - t) < 1e-4;
    O = vec4(floor(U) / 255.0, (float(iFrame) * 40.0 + (inputs ? 20.0 : 0.0)) / 255.0, 1.0);
}'
}

# Program time alone, in every channel: frames of the same time are the same pictures.
time_shader='void mainImage(out vec4 O, in vec2 U)
{
    O = vec4(fract(iTime * vec3(0.37, 1.3, 0.05) + U.x / 480.0), 1.0);
}'

# run_folder: a new working directory for the program, in run_dir, with the shaders above.
run_folder() {
  new_run_folder
  printf '%s\n' "$still_shader" >"$run_dir/still.frag"
  rate_shader 60 1 >"$run_dir/render.frag"
  rate_shader 30000 1001 >"$run_dir/ntsc.frag"
  printf '%s\n' "$time_shader" >"$run_dir/time.frag"
  printf '#version 130\nout vec4 colour;\nvoid main() { colour = vec4(1.0) }\n' >"$run_dir/broken.frag"
}

# differing_pixels A B: how many pixels of the two pictures differ at all.
differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

# The frames follow the shader exactly, each with its own inputs, and a second run writes the
# same bytes. Drawing shows no window.
case_render_frames() {
  run_folder
  render -- --render 4 --size 48x20 --out 'out\frames' render.frag
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
  grep -q '^4 frames written to out\\frames\\frame-00000.png to frame-00003.png, [0-9.]* frames per second$' "$run_dir.err" ||
    fail "no last line: $(cat "$run_dir.err")"
  local names
  names=$(cd "$run_dir/out/frames" && echo *)
  [ "$names" = "frame-00000.png frame-00001.png frame-00002.png frame-00003.png" ] || fail "files: $names"
  local n
  for n in 0 1 2 3; do
    convert -size 48x20 xc:black -channel R -fx 'i / 255' -channel G -fx '(h - 1 - j) / 255' \
      -channel B -fx "$((n * 40 + 20)) / 255" +channel -depth 8 "$session_work/expected.png"
    local differing
    differing=$(differing_pixels "$session_work/expected.png" "$run_dir/out/frames/frame-0000$n.png")
    [ "$differing" = 0 ] || fail "frame $n: $differing pixels differ from the shader's"
  done
  cp -r "$run_dir/out/frames" "$session_work/first"
  rm -r "$run_dir/out"
  render -- --render 4 --size 48x20 --out 'out\frames' render.frag
  [ "$status" = 0 ] || fail "second run: exit code $status"
  diff -r "$session_work/first" "$run_dir/out/frames" >/dev/null || fail "the second run wrote other bytes"
  ! probe client >/dev/null || fail "a window was shown"
}

# Sizes up to the driver's largest are drawn, whatever they take of a 32-bit process's memory:
# fewer frames are held in flight instead. Each frame is whole, its corners where the shader puts
# them.
case_render_large() {
  run_folder
  local size width height
  for size in 4096x4096 7680x4320; do
    IFS=x read -r width height <<<"$size"
    rm -rf "$run_dir/out"
    render -- --render 3 --size "$size" --out out still.frag
    [ "$status" = 0 ] || fail "$size: exit code $status: $(cat "$run_dir.err")"
    [ "$(identify -format '%wx%h ' "$run_dir"/out/frame-0000[012].png)" = "$size $size $size " ] ||
      fail "$size: $(identify "$run_dir"/out/*)"
    region_all "$run_dir/out/frame-00002.png" "$((width - 1)) 0 1 1" "r == 1 && abs(g * 255 - $(((height - 1) % 256))) < 0.5" ||
      fail "$size: the top right corner is $(convert "$run_dir/out/frame-00002.png" -format "%[pixel:p{$((width - 1)),0}]" info:)"
  done
}

# Every bad input ends with its exit code and a message before anything is written: no folder,
# no window, no box.
case_render_bad_input() {
  run_folder
  : >"$run_dir/file.txt"
  local code variables arguments
  while IFS='|' read -r code variables arguments; do
    [ -n "$code" ] || continue
    rm -rf "$run_dir/out"
    # shellcheck disable=SC2086
    render $variables -- $arguments
    [ "$status" = "$code" ] || fail "$arguments: exit code $status, expected $code: $(cat "$run_dir.err")"
    [ -n "$(head -n 1 "$run_dir.err")" ] || fail "$arguments: no message"
    [ ! -e "$run_dir/out" ] || fail "$arguments: the output folder was made"
    [ "$(cd "$run_dir" && echo *)" = "broken.frag file.txt ntsc.frag render.frag still.frag time.frag" ] ||
      fail "$arguments: files left: $(cd "$run_dir" && echo *)"
    ! probe box-rect >/dev/null || fail "$arguments: a box was shown: $(probe box)"
  done <<'CASES'
2||--render 0 --size 8x8 --out out
2||--render abc --size 8x8 --out out
2||--render 10x --size 8x8 --out out
2||--render -3 --size 8x8 --out out
2||--size 8x8 --out out
2||--render 2 --out out
2||--render 2 --size 8x8
2||--render 2 --size 0x8 --out out
2||--render 2 --size 8by8 --out out
2||--render 2 --size 20000x8 --out out render.frag
2||--render 2 --size 8x8 --out file.txt\out render.frag
2||--fps 30 render.frag
2||--render 2 --size 8x8 --out out --fps 0 render.frag
2||--render 2 --size 8x8 --out out --fps -30 render.frag
2||--render 2 --size 8x8 --out out --fps fast render.frag
2||--render 2 --size 8x8 --out out --fps 1001 render.frag
2||--render 2 --size 8x8 --out out --fps 1/2 render.frag
2||--render 2 --size 8x8 --out out --fps 30/0 render.frag
2||--render 2 --size 8x8 --out - --overwrite render.frag
1||--render 2 --size 8x8 --out out broken.frag
1|MESA_GL_VERSION_OVERRIDE=2.1|--render 2 --size 8x8 --out out render.frag
CASES
  render -- --render 2 --size 20000x8 --out out render.frag
  grep -q 'larger than the driver' "$run_dir.err" || fail "message on the driver's largest size: $(cat "$run_dir.err")"
}

# A frame that cannot be written ends the render: only the complete files before it remain.
case_render_write_failure() {
  run_folder
  mkdir -p "$run_dir/out/frame-00002.png"
  render -- --render 20 --size 48x20 --out out render.frag
  [ "$status" = 1 ] || fail "exit code $status, expected 1"
  grep -q 'Cannot write "out\\frame-00002.png"' "$run_dir.err" || fail "message: $(cat "$run_dir.err")"
  local names
  names=$(cd "$run_dir/out" && echo *)
  [ "$names" = "frame-00000.png frame-00001.png frame-00002.png" ] || fail "files: $names"
  [ -d "$run_dir/out/frame-00002.png" ] || fail "the folder in the way was replaced"
}

# The output folder: one that holds the frames of an earlier render is refused before anything is
# drawn, unless --overwrite, which removes those frames and nothing else; an existing folder is
# taken whatever the form of its path.
case_render_folders() {
  run_folder
  local long="\\\\?\\Z:${run_dir//\//\\}\\out"
  local code old arguments expected n
  while IFS='|' read -r code old arguments expected; do
    [ -n "$code" ] || continue
    rm -rf "$run_dir/out"
    mkdir -p "$run_dir/out/frame-00009.png"
    echo notes >"$run_dir/out/notes.txt"
    for ((n = 0; n < old; n++)); do echo old >"$run_dir/out/frame-0000$n.png"; done
    arguments=${arguments//LONG/"$long"}
    # shellcheck disable=SC2086
    render -- --render 3 --size 8x8 $arguments render.frag
    [ "$status" = "$code" ] || fail "$arguments: exit code $status, expected $code: $(cat "$run_dir.err")"
    [ "$(cd "$run_dir/out" && echo *)" = "$expected" ] || fail "$arguments: files $(cd "$run_dir/out" && echo *)"
    [ "$(cat "$run_dir/out/notes.txt")" = notes ] || fail "$arguments: notes.txt was changed"
    if [ "$code" = 0 ]; then
      for n in 0 1 2; do
        [ "$(identify -format %wx%h "$run_dir/out/frame-0000$n.png")" = 8x8 ] || fail "$arguments: frame $n is no new frame"
      done
    else
      grep -q -- '--overwrite' "$run_dir.err" || fail "$arguments: message: $(cat "$run_dir.err")"
      for ((n = 0; n < old; n++)); do
        [ "$(cat "$run_dir/out/frame-0000$n.png")" = old ] || fail "$arguments: old frame $n was changed"
      done
    fi
  done <<'CASES'
2|8|--out out|frame-00000.png frame-00001.png frame-00002.png frame-00003.png frame-00004.png frame-00005.png frame-00006.png frame-00007.png frame-00009.png notes.txt
0|8|--out out --overwrite|frame-00000.png frame-00001.png frame-00002.png frame-00009.png notes.txt
0|0|--out LONG|frame-00000.png frame-00001.png frame-00002.png frame-00009.png notes.txt
2|3|--out LONG|frame-00000.png frame-00001.png frame-00002.png frame-00009.png notes.txt
0|8|--out LONG --overwrite|frame-00000.png frame-00001.png frame-00002.png frame-00009.png notes.txt
CASES
}

# rgb_of FILE...: the pixels of PNG files as raw RGB24, top row first, one after another.
rgb_of() {
  local file
  for file in "$@"; do convert "$file" -depth 8 rgb:-; done
}

# --out - into a pipe: exactly the frames' pixels, the same as the PNG files', with nothing else,
# which ffmpeg takes as they are; the inputs follow --fps.
case_render_pipe() {
  run_folder
  render -- --render 4 --size 48x20 --fps 30000/1001 --out frames ntsc.frag
  [ "$status" = 0 ] || fail "files: exit code $status: $(cat "$run_dir.err")"
  local n
  for n in 0 1 2 3; do
    [ "$(convert "$run_dir/frames/frame-0000$n.png" -format '%[fx:round(255 * p{0,0}.b)]' info:)" = $((n * 40 + 20)) ] ||
      fail "frame $n: the inputs are not those of 30000/1001 frames per second"
  done
  local codes
  set +e
  (cd "$run_dir" && exec wine "$PARVANE_EXE" --render 4 --size 48x20 --fps 30000/1001 --out - ntsc.frag) 2>"$run_dir.err" </dev/null |
    tee "$session_work/raw" |
    ffmpeg -v error -f rawvideo -pixel_format rgb24 -video_size 48x20 -framerate 30000/1001 -i - -c:v ffv1 "$session_work/video.mkv"
  codes="${PIPESTATUS[*]}"
  set -e
  [ "$codes" = "0 0 0" ] || fail "pipe: exit codes $codes (Parvane.exe, tee, ffmpeg): $(cat "$run_dir.err")"
  [ "$(stat -c %s "$session_work/raw")" = $((4 * 48 * 20 * 3)) ] || fail "$(stat -c %s "$session_work/raw") bytes"
  rgb_of "$run_dir"/frames/frame-0000[0-3].png | cmp -s - "$session_work/raw" || fail "the raw frames differ from the files"
  [ "$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$session_work/video.mkv")" = 4 ] ||
    fail "the video does not have 4 frames"
  grep -q '^4 frames written to standard output, ' "$run_dir.err" || fail "last line: $(cat "$run_dir.err")"
}

# A reader that goes away ends the render with a message and exit code 1.
case_render_pipe_closed() {
  run_folder
  set +e
  (cd "$run_dir" && exec wine "$PARVANE_EXE" --render 5000 --size 480x270 --out - render.frag) 2>"$run_dir.err" </dev/null |
    head -c 1000000 >/dev/null
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" = 1 ] || fail "exit code $status, expected 1: $(cat "$run_dir.err")"
  grep -q '^Cannot write frame [0-9]* to standard output: the program reading it has closed the pipe\.$' "$run_dir.err" ||
    fail "message: $(cat "$run_dir.err")"
  [ "$(cd "$run_dir" && echo *)" = "broken.frag ntsc.frag render.frag still.frag time.frag" ] || fail "files left"
}

# Program time follows --fps: frame 30 at 30 frames per second is frame 60 at 60.
case_render_rate() {
  run_folder
  render -- --render 61 --size 48x20 --out sixty time.frag
  [ "$status" = 0 ] || fail "60: exit code $status: $(cat "$run_dir.err")"
  render -- --render 31 --size 48x20 --fps 30 --out thirty time.frag
  [ "$status" = 0 ] || fail "30: exit code $status: $(cat "$run_dir.err")"
  [ "$(differing_pixels "$run_dir/thirty/frame-00030.png" "$run_dir/sixty/frame-00060.png")" = 0 ] ||
    fail "frame 30 at 30 frames per second is not frame 60 at 60"
  [ "$(differing_pixels "$run_dir/thirty/frame-00030.png" "$run_dir/sixty/frame-00030.png")" != 0 ] ||
    fail "frame 30 is the same at both rates"
}

# On a console (a terminal, through script), progress is one line rewritten in place, and raw
# frames are refused before anything is drawn.
case_render_console() {
  run_folder
  local typescript="$session_work/typescript"
  (cd "$run_dir" && script -qec "wine '$PARVANE_EXE' --render 300 --size 480x270 --out frames render.frag" /dev/null) \
    </dev/null >"$typescript" || fail "exit code $?: $(cat "$typescript")"
  grep -q $'\rframe [0-9]* of 300 ([0-9]*%), [0-9.]* frames per second, [0-9]* s left' "$typescript" ||
    fail "no line rewritten in place: $(od -c "$typescript" | head -n 20)"
  grep -q '300 frames written to frames\\frame-00000.png to frame-00299.png, ' "$typescript" ||
    fail "no last line: $(od -c "$typescript" | head -n 20)"
  ! grep -q '^frame ' "$typescript" || fail "progress on lines of their own"

  status=0
  (cd "$run_dir" && script -qec "wine '$PARVANE_EXE' --render 4 --size 48x20 --out - render.frag" /dev/null) \
    </dev/null >"$typescript" || status=$?
  [ "$status" = 2 ] || fail "--out - on a console: exit code $status, expected 2"
  grep -q 'which is a console' "$typescript" || fail "message: $(cat "$typescript")"
}

still_shown() {
  local shot="$session_work/screen.png" left top width height
  read -r left top width height <<<"$client"
  screenshot "$shot"
  seen="no still picture"
  region_all "$shot" "$((left + 10)) $((top + height - 1 - 20)) 1 1" "abs(r - 10 / 255) < 0.002 && abs(g - 20 / 255) < 0.002"
}

# F12 saves exactly the client area that the screen shows, once for each press, names the file
# in the title for a while and on the error stream, and the program goes on.
case_screenshot() {
  run_folder
  parvane_start "$run_dir" -- still.frag
  wait_for_window
  activate_parvane
  wait_until 10 "the still picture" still_shown

  hold_keys F12
  wait_until 10 "one screenshot" screenshot_count_is 1
  local name
  name=$(screenshots)
  [[ $name =~ ^Parvane-[0-9]{8}-[0-9]{6}-[0-9]{3}\.png$ ]] || fail "file name $name"
  wait_until 10 "the saved path on the error stream" grep -qF "Saved Screenshots\\$name" "$session_work/parvane.log"
  wait_until 5 "the saved path in the title" window_title_is "$title - saved Screenshots\\$name"

  local left top width height
  read -r left top width height <<<"$client"
  screenshot "$session_work/screen.png"
  convert "$session_work/screen.png" -crop "${width}x${height}+${left}+${top}" +repage "$session_work/client.png"
  local differing
  differing=$(differing_pixels "$session_work/client.png" "$run_dir/Screenshots/$name")
  [ "$differing" = 0 ] || fail "$differing pixels of the screenshot differ from the screen"

  # Held past the keyboard's auto-repeat, it still saves once.
  hold_keys_for 1 F12
  wait_until 10 "a second screenshot" screenshot_count_is 2
  sleep 1
  screenshot_count_is 2 || fail "$seen after pressing F12 twice"

  wait_until 10 "the title without the notice" window_title_is "$title"
  hold_keys Escape
  expect_exit_code 0
}

# F12 just before another window takes the focus (an editor): the screenshot is still reported,
# and its notice leaves the title on time, while the program's window stays inactive.
case_screenshot_inactive() {
  run_folder
  parvane_start "$run_dir" -- still.frag
  wait_for_window
  # Made first, so that taking the focus back to it is quick.
  activate_other_window
  activate_parvane
  wait_until 10 "the still picture" still_shown

  hold_keys F12
  activate_other_window
  wait_until 10 "one screenshot" screenshot_count_is 1
  local name
  name=$(screenshots)
  wait_until 2 "the saved path in the title" window_title_is "$title - saved Screenshots\\$name"
  wait_until 10 "the saved path on the error stream" grep -qF "Saved Screenshots\\$name" "$session_work/parvane.log"
  wait_until 5 "the title without the notice" window_title_is "$title"
  [ "$(xdotool getactivewindow)" = "$other_id" ] || fail "the other window lost the focus"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0
}

# A screenshot that cannot be written is reported, and the program goes on.
case_screenshot_failure() {
  run_folder
  : >"$run_dir/Screenshots"
  parvane_start "$run_dir" -- still.frag
  wait_for_window
  activate_parvane
  hold_keys F12
  wait_until 10 "the failure on the error stream" grep -qF 'Cannot create the folder "Screenshots"' "$session_work/parvane.log"
  probe client >/dev/null || fail "the window has gone"
  [ ! -s "$run_dir/Screenshots" ] || fail "something was written to the file in the way"
  hold_keys Escape
  expect_exit_code 0
}

case $session_name in
  render-frames) case_render_frames ;;
  render-bad-input) case_render_bad_input ;;
  render-large) case_render_large ;;
  render-write-failure) case_render_write_failure ;;
  render-folders) case_render_folders ;;
  render-pipe) case_render_pipe ;;
  render-pipe-closed) case_render_pipe_closed ;;
  render-rate) case_render_rate ;;
  render-console) case_render_console ;;
  screenshot) case_screenshot ;;
  screenshot-inactive) case_screenshot_inactive ;;
  screenshot-failure) case_screenshot_failure ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
