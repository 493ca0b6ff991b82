#!/usr/bin/env bash
# End-to-end tests of the inputs that Parvane.exe gives its shaders, and of its command line: small
# shaders of the test's own write the inputs into the colour, read back from the screen.
#   shader-inputs-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
# The mouse case needs a Wine server that has seen no earlier program's input.
[ "$session_name" != mouse ] || session_environment=pointer-e2e
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

window_area="320 180 640 360"
screen_area="0 0 1280 720"

# shader DIR NAME TEXT: writes the shader NAME into DIR.
shader() {
  printf '%s\n' "$3" >"$1/$2"
}

# Options given before the shader by start_with_shader.
shader_options=()

# start_with_shader TEXT [VARIABLE=VALUE...]: runs Parvane.exe on the fragment shader TEXT alone
# (with the built-in vertex shader) in a folder of its own, and waits for its window.
start_with_shader() {
  local dir text=$1
  shift
  dir=$(mktemp -d "$session_work/run.XXXX")
  shader "$dir" test.frag "$text"
  parvane_start "$dir" "$@" -- "${shader_options[@]}" test.frag
  wait_for_window
  activate_parvane
}

# The red channel of the middle of the window, as 0 to 255.
red_level() {
  screen_measure "640 360 1 1" 'int(255*p{0,0}.r+0.5)'
}

# Program time on the screen in hundredths of a second, from a shader that shows iTime / 20 in red.
program_time() {
  echo $(($(red_level) * 2000 / 255))
}

# expect_between VALUE LOW HIGH WHAT
expect_between() {
  [ "$1" -ge "$2" ] && [ "$1" -le "$3" ] || fail "$4: $1, expected $2 to $3"
}

# A mainImage shader from the web playgrounds, pasted as it is: green while iResolution is the
# window's client size, blue while it is the screen's. It declares the canvas tools' u_resolution
# itself, which the mainImage form leaves to the shader.
case_resolution() {
  start_with_shader 'uniform vec2 u_resolution;
void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec4 colour = vec4(1.0, 0.0, 0.0, 1.0);
    if (iResolution == vec3(640.0, 360.0, 1.0) && u_resolution == vec2(640.0, 360.0))
        colour = vec4(0.0, 1.0, 0.0, 1.0);
    if (iResolution == vec3(1280.0, 720.0, 1.0) && u_resolution == vec2(1280.0, 720.0))
        colour = vec4(0.0, 0.0, 1.0, 1.0);
    fragColor = colour;
}'
  wait_for_area "$window_area" "$green"
  hold_keys Alt_L Return
  wait_for_client_rect "$screen_area"
  wait_for_area "$screen_area" "$blue"
  hold_keys Alt_L Return
  wait_for_client_rect "$window_area"
  wait_for_area "$window_area" "$green"
  hold_keys Escape
  expect_exit_code 0
}

# A shader in the WebGL 1 form of the tutorial books, which declares its own uniforms: program
# time runs, stands still while paused, and restarts. While another window has the focus it goes
# on (the window is drawn beside an editor), or with --pause-inactive (the first argument) stands
# still.
case_time() {
  shader_options=("$@")
  start_with_shader '#ifdef GL_ES
precision mediump float;
#endif
uniform float u_time;
varying vec2 v_texcoord;
void main()
{
    gl_FragColor = vec4(clamp(u_time / 20.0, 0.0, 1.0), v_texcoord, 1.0);
}'
  wait_until 10 "program time past 0.5 s" time_past 50
  expect_between "$(time_advance_over 1)" 50 160 "time advanced in 1 s (1/100 s)"
  hold_keys space
  sleep 0.3
  expect_between "$(time_advance_over 1)" 0 8 "time advanced in 1 s while paused (1/100 s)"
  hold_keys space
  sleep 0.3
  expect_between "$(time_advance_over 1)" 50 160 "time advanced in 1 s after resuming (1/100 s)"

  # Another window takes the focus for two seconds. The program goes on drawing and its time on
  # running; with --pause-inactive it draws nothing and its time stands still, so that it goes on
  # from where it was when the window is active again.
  activate_other_window
  local before after
  before=$(program_time)
  sleep 2
  if [ $# -eq 0 ]; then
    after=$(program_time)
    expect_between $((after - before)) 120 300 "time advanced while inactive for 2 s (1/100 s)"
  fi
  activate_parvane
  sleep 0.3
  after=$(program_time)
  if [ $# -gt 0 ]; then
    expect_between $((after - before)) 0 90 "time advanced while inactive for 2 s with $* (1/100 s)"
  fi

  hold_keys BackSpace
  sleep 0.2
  expect_between "$(program_time)" 0 60 "time after restart (1/100 s)"
  hold_keys Escape
  expect_exit_code 0
}

# time_advance_over SECONDS: how far program time went on the screen in that many seconds, in
# hundredths of a second.
time_advance_over() {
  local before
  before=$(program_time)
  sleep "$1"
  echo $(($(program_time) - before))
}

time_past() {
  seen="program time $(program_time)/100 s"
  [ "$(program_time)" -ge "$1" ]
}

# iMouse: white at the pixel it names, green while the button is held, blue after release.
case_mouse() {
  start_with_shader 'void mainImage(out vec4 O, vec2 U)
{
    O = iMouse.z > 0.0 ? vec4(0.0, 1.0, 0.0, 1.0) : iMouse.z < 0.0 ? vec4(0.0, 0.0, 1.0, 1.0) : vec4(0.0);
    if (floor(U) == iMouse.xy)
        O = vec4(1.0);
}'
  xdotool mousemove 420 230 sleep 0.2 mousedown 1
  # The client area starts at (320, 180): the pointer is at (100, 50) in it, which counts
  # 360 - 1 - 50 from the bottom.
  wait_until 10 "the pressed mouse at (420, 230)" mouse_shown "$green" 420 230
  xdotool mousemove 520 280
  wait_until 10 "the dragged mouse at (520, 280)" mouse_shown "$green" 520 280
  xdotool mouseup 1
  wait_until 10 "the released mouse at (520, 280)" mouse_shown "$blue" 520 280
  hold_keys Escape
  expect_exit_code 0
}

# mouse_shown BACKGROUND X Y: one white pixel, at (X, Y), on a background of that colour.
mouse_shown() {
  local shot="$session_work/screen.png" white
  screenshot "$shot"
  white=$(convert "$shot" -crop 640x360+320+180 +repage -fill black +opaque white -format '%@' info:)
  seen="white at $white"
  [ "$white" = "1x1+$(($2 - 320))+$(($3 - 180))" ] || return 1
  seen="the background is not $1"
  region_all "$shot" "330 190 50 20" "$1"
}

# The driver's error lines are those of the file, and the #version used is the one that the
# context allows: GLSL 1.30 on a 3.0 context, 3.30 on the newest. (Mesa numbers the lines of its
# preprocessor's own errors one less below 3.30; the compiler's errors, which these are, count
# right on both.)
case_error_lines() {
  local version=$1 line=$2 dir
  dir=$(mktemp -d "$session_work/run.XXXX")
  shader "$dir" broken.frag 'void mainImage(out vec4 O, vec2 U)
{
#if __VERSION__ == 130
    O = wrappedAs130;
#endif
#if __VERSION__ == 330
    O = wrappedAs330;
#endif
}'
  if [ "$version" = 130 ]; then
    parvane_start "$dir" MESA_GL_VERSION_OVERRIDE=3.0 MESA_GLSL_VERSION_OVERRIDE=130 -- broken.frag
  else
    parvane_start "$dir" -- broken.frag
  fi
  wait_until 20 "box \"GL3Application Unhandled Exception\"" probe box-rect >/dev/null
  local text
  text=$(probe box)
  case $text in
    *"0:$line("*"): error: \`wrappedAs$version' undeclared"*) ;;
    *) fail "box text:
$text
expected line $line: wrapped as $version" ;;
  esac
  expect_exit_code 1
}

# A shader that cannot be loaded, named on the command line or the program's own, ends the start
# in the box that names it.
case_load_failures() {
  local dir
  dir=$(content_copy)
  parvane_start "$dir" -- missing.frag
  expect_box 'Cannot load shader file "missing.frag".'

  printf 'void main() {}\0 more' >"$dir/Content/Shaders/Parvane.frag"
  parvane_start "$dir"
  expect_box 'Cannot load shader file "Content\Shaders\Parvane.frag": it holds a NUL byte.'

  head -c $((4 * 1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' >"$dir/big.frag"
  parvane_start "$dir" -- Content/Shaders/Parvane.vert big.frag
  expect_box 'Cannot load shader file "big.frag": it is larger than 4 MiB.'
}

# run_command ARGUMENT...: runs Parvane.exe with the arguments, keeping its exit code and its
# standard error.
run_command() {
  status=0
  (cd "$session_work" && wine "$PARVANE_EXE" "$@") >"$session_work/out" 2>"$session_work/err" </dev/null || status=$?
}

case_usage() {
  local arguments
  # "/?" is an argument, not a pattern of file names.
  set -f
  for arguments in --help -h '/?' /help 'a.frag /help'; do
    # shellcheck disable=SC2086
    run_command $arguments
    [ "$status" = 0 ] || fail "$arguments: exit code $status"
    grep -q '^Usage: Parvane.exe \[OPTIONS\] \[\[VERTEX\] FRAGMENT\]' "$session_work/err" || fail "$arguments printed no usage"
    grep -q 'iResolution' "$session_work/err" || fail "$arguments printed no inputs"
    grep -q 'Backspace' "$session_work/err" || fail "$arguments printed no keys"
    grep -qF -- '-pix_fmt yuv420p' "$session_work/err" || fail "$arguments: no -pix_fmt yuv420p for ffmpeg"
  done

  run_command --version
  [ "$status" = 0 ] || fail "--version: exit code $status"
  [ "$(tr -d '\r' <"$session_work/err")" = "Parvane $(parvane_version)" ] || fail "--version: $(cat "$session_work/err")"

  # A mistake is the message and one line that points to --help, not the whole usage.
  for arguments in "--fast" "--render" "a b c" "--size 4x4"; do
    # shellcheck disable=SC2086
    run_command $arguments
    [ "$status" = 2 ] || fail "$arguments: exit code $status, expected 2"
    [ "$(wc -l <"$session_work/err")" = 2 ] || fail "$arguments: not two lines: $(cat "$session_work/err")"
    [ -n "$(head -n 1 "$session_work/err" | tr -d '\r')" ] || fail "$arguments: no message"
    [ "$(tail -n 1 "$session_work/err" | tr -d '\r')" = 'Run "Parvane.exe --help" for the usage.' ] ||
      fail "$arguments: no line pointing to --help: $(cat "$session_work/err")"
  done
  set +f
  # No window was ever shown.
  ! probe client >/dev/null || fail "a window was shown"
}

# The version in the top-level project() of the sources.
parvane_version() {
  sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$session_top/CMakeLists.txt"
}

# Inputs declared in types of their own, drawn by a vertex shader that places the quad's corners
# itself: each input that can hold its value gets it, and the program says once which cannot and
# that no positions reach the vertex shader. Green while every input is as declared.
case_declared_types() {
  shader "$session_work" corners.vert '#version 130
void main()
{
    gl_Position = vec4(gl_VertexID < 2 ? -1.0 : 1.0, gl_VertexID % 2 == 0 ? 1.0 : -1.0, 0.0, 1.0);
}'
  shader "$session_work" types.frag '#version 130
uniform vec2 iResolution;
uniform float iFrame;
uniform int iTime;
out vec4 colour;
void main()
{
    bool set = iResolution == vec2(8.0, 4.0) && iFrame == 2.0 && iTime == 0;
    colour = set ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);
}'
  run_command --render 3 --size 8x4 --out frames corners.vert types.frag
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$session_work/err")"
  local warnings
  warnings=$(grep '^Shader warning - ' "$session_work/err" | tr -d '\r' || true)
  local expected="Shader warning - corners.vert: no input PositionNDC, so no vertex positions reach it;"
  expected+=" it draws only what it places itself
Shader warning - iTime: declared as int, which cannot hold its float value; it is not set"
  [ "$warnings" = "$expected" ] || fail "warnings: $(cat "$session_work/err")"
  region_all "$session_work/frames/frame-00002.png" "0 0 8 4" "$green" || fail "an input is not as declared"
}

case $session_name in
  resolution) case_resolution ;;
  time) case_time ;;
  time-pause-inactive) case_time --pause-inactive ;;
  mouse) case_mouse ;;
  error-lines-3.0) case_error_lines 130 4 ;;
  error-lines-4.5) case_error_lines 330 7 ;;
  usage) case_usage ;;
  load-failures) case_load_failures ;;
  declared-types) case_declared_types ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
