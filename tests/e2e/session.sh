# Sourced by the end-to-end tests and by docs/make-images.sh: runs the real Parvane.exe under Wine
# on the project's virtual display and looks at it from outside, as a user would. Every wait has a
# time limit and fails with a message saying what did not happen; whatever the session started is
# ended when the script exits, however it exits.
#
# Needs: PARVANE_EXE (the built Parvane.exe), PARVANE_E2E_HELPERS (the folder of the built
# WindowProbe.exe and ReleaseKeys.exe) and PARVANE_WINE_ROOT (the build folder's Wine
# environments).

session_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$session_top/tools/wine-env.sh"
# A session that names an environment of its own (session_environment) gets it started anew, with
# no state that earlier programs left in Wine or on the display.
if [ -n "${session_environment:-}" ]; then
  wine_env_stop "$PARVANE_WINE_ROOT/$session_environment"
  wine_env_up "$PARVANE_WINE_ROOT" 1280x720 "$session_environment"
else
  wine_env_up "$PARVANE_WINE_ROOT" 1280x720
fi

session_work=$(mktemp -d)
parvane_pid=""
other_window_pid=""

# Runs as the exit trap, where a failing command would replace the script's exit code: each step
# goes on whatever the one before it found.
session_end() {
  if [ -n "$parvane_pid" ] && kill -0 "$parvane_pid" 2>/dev/null; then
    kill -9 "$parvane_pid" 2>/dev/null || true
    wait "$parvane_pid" 2>/dev/null || true
  fi
  [ -z "$other_window_pid" ] || kill "$other_window_pid" 2>/dev/null || true
  # Whatever was pressed is let go, on the display (a session stopped while it held keys) and in
  # Wine's record (keys that came up after the window had gone).
  xdotool keyup Alt_L keyup Return keyup Escape keyup F4 2>/dev/null || true
  wine "$PARVANE_E2E_HELPERS/ReleaseKeys.exe" 2>/dev/null || true
  rm -rf "$session_work"
}
trap session_end EXIT

# The last screenshot outlives a failure, beside the caller, named after the session.
fail() {
  echo "FAILED: $*" >&2
  if [ -f "$session_work/screen.png" ]; then
    cp "$session_work/screen.png" "$PWD/${session_name:-session}.failure.png" &&
      echo "last screenshot: $PWD/${session_name:-session}.failure.png" >&2
  fi
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails after SECONDS. A
# COMMAND may leave what it saw instead in seen, for the failure message.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  seen=""
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "no $what within $limit s${seen:+ (seen: $seen)}"
    sleep 0.2
  done
}

# A working directory for the program: a copy of the Content folder beside Parvane.exe, which a
# test may break.
content_copy() {
  local dir
  dir=$(mktemp -d "$session_work/run.XXXX")
  cp -r "$(dirname "$PARVANE_EXE")/Content" "$dir/"
  echo "$dir"
}

# broken_fragment_shader DIR: replaces the fragment shader in DIR's Content with one that has a
# semicolon missing in its third line.
broken_fragment_shader() {
  printf '#version 130\nout vec4 colour;\nvoid main() { colour = vec4(1.0) }\n' >"$1/Content/Shaders/Parvane.frag"
}

# parvane_start DIR [VARIABLE=VALUE...] [-- ARGUMENT...]: starts Parvane.exe in DIR, with the
# variables set and the arguments given. Its output goes to $session_work/parvane.log.
parvane_start() {
  local dir=$1 variables=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    variables+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift
  (cd "$dir" && exec env "${variables[@]}" wine "$PARVANE_EXE" "$@") >>"$session_work/parvane.log" 2>&1 &
  parvane_pid=$!
}

# wait_for_exit SECONDS: waits for the program to end and keeps its exit code in exit_code.
wait_for_exit() {
  wait_until "$1" "end of Parvane.exe" parvane_ended
  exit_code=0
  wait "$parvane_pid" || exit_code=$?
  parvane_pid=""
}

expect_exit_code() {
  wait_for_exit 20
  [ "$exit_code" = "$1" ] || fail "exit code $exit_code, expected $1"
}

# A fragment shader that reads the keyboard on channel CHANNEL: green while Space is held, blue
# otherwise.
space_key_shader() {
  printf 'void mainImage(out vec4 O, in vec2 U) { O = texelFetch(iChannel%s, ivec2(32, 0), 0).r > 0.5 ? vec4(0, 1, 0, 1) : vec4(0, 0, 1, 1); }' "$1"
}

# space_shows_in_window DIR ARGUMENT...: Parvane.exe, started in DIR with the arguments, draws
# blue, green while Space is held and blue again once it is let go; Esc then ends it.
space_shows_in_window() {
  parvane_start "$@"
  wait_for_window
  activate_parvane
  local area="$client"
  wait_for_area "$area" "$blue"
  xdotool keydown space
  wait_for_area "$area" "$green"
  xdotool keyup space
  wait_for_area "$area" "$blue"
  hold_keys Escape
  expect_exit_code 0
}

# new_run_folder: a new, empty working directory for the program, in run_dir.
new_run_folder() {
  run_dir=$(mktemp -d "$session_work/run.XXXX")
}

# image_project FILE CODE INPUT...: a project of one Image pass in FILE, with the inputs given as
# JSON objects and CODE without double quotes or line breaks.
image_project() {
  local file=$1 code=$2 inputs
  shift 2
  inputs=$(IFS=,; echo "$*")
  printf '{"ver": "0.1", "renderpass": [{"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}], "inputs": [%s], "code": "%s"}]}\n' \
    "$inputs" "$code" >"$file"
}

# capture_home: a HOME whose .asoundrc sends Wine's sound into $run_dir/capture.wav.
capture_home() {
  mkdir -p "$run_dir/home"
  cat >"$run_dir/home/.asoundrc" <<ALSA
pcm.!default { type plug slave { pcm "capture_file" format S16_LE } }
pcm.capture_file { type file slave.pcm "null" file "$run_dir/capture.wav" format "wav" }
ALSA
}

# sound_project FILE MAINSOUND [IMAGE]: a project that plays MAINSOUND and draws blue, or draws
# with the image pass's code IMAGE; both without double quotes, line breaks written as \n.
sound_project() {
  local image=${3:-'void mainImage(out vec4 c, in vec2 p) { c = vec4(0.0, 0.0, 1.0, 1.0); }'}
  cat >"$1" <<JSON
{"renderpass": [
  {"type": "image", "code": "$image"},
  {"type": "sound", "code": "$2"}
]}
JSON
}

# render [VARIABLE=VALUE...] -- ARGUMENT...: runs Parvane.exe in run_dir to its end, keeping its
# exit code in status, its standard output in $run_dir.out and its standard error in $run_dir.err.
render() {
  local variables=()
  while [ "$1" != -- ]; do
    variables+=("$1")
    shift
  done
  shift
  status=0
  (cd "$run_dir" && exec env "${variables[@]}" wine "$PARVANE_EXE" "$@") >"$run_dir.out" 2>"$run_dir.err" </dev/null ||
    status=$?
}

# refused_with LINE: the render ended with exit code 1 and that line on the error stream, having
# made no output folder.
refused_with() {
  [ "$status" = 1 ] || fail "exit code $status, expected 1: $(cat "$run_dir.err")"
  grep -qxF -- "$1" "$run_dir.err" || fail "message: $(cat "$run_dir.err")"
  [ ! -e "$run_dir/out" ] || fail "the output folder was made"
}

parvane_ended() {
  ! kill -0 "$parvane_pid" 2>/dev/null
}

probe() {
  wine "$PARVANE_E2E_HELPERS/WindowProbe.exe" "$@" 2>/dev/null
}

# expect_box TEXT: the failure box shows exactly TEXT; it is closed, and the program ends with 1.
expect_box() {
  wait_until 20 "box \"GL3Application Unhandled Exception\"" probe box-rect >/dev/null
  local text
  text=$(probe box; echo .)
  text=${text%.}
  [ "$text" = "$1" ] || fail "box text:
$text
expected:
$1"
  expect_exit_code 1
}

# Waits until the program shows its main window, shows a failure box in its place, or has ended,
# and says which in started: window, box or ended.
wait_for_start() {
  wait_until 20 "the program's window or failure box" start_seen
}

start_seen() {
  if probe client >/dev/null; then
    started=window
  elif probe box-rect >/dev/null; then
    started=box
  elif parvane_ended; then
    started=ended
  else
    return 1
  fi
}

# Waits for the main window to be shown and keeps its client area on the screen, "left top width
# height", in client. A failure box in its place, with its text, or the program's end fails at once.
wait_for_window() {
  wait_for_start
  case $started in
    box) fail "a failure box instead of the window: $(probe box)" ;;
    ended) fail "Parvane.exe ended without showing its window" ;;
  esac
  client=$(probe client)
}

# wait_for_client_rect "LEFT TOP WIDTH HEIGHT"
wait_for_client_rect() {
  wait_until 10 "client area $1" client_rect_is "$1"
}

client_rect_is() {
  seen="client area $(probe client)"
  [ "$seen" = "client area $1" ]
}

# x_window TITLE: the X window of the program with that title, or with that title and what the
# title shows after it (" - paused", " - 12.3 s - 58 fps", a failure), in x_window_id. Other tests
# make and destroy windows meanwhile, and a search that meets one going away fails: it is tried
# again.
x_window() {
  wait_until 5 "X window \"$1\" of Parvane.exe" x_window_found "$1"
}

x_window_found() {
  x_window_id=$(xdotool search --all --pid "$parvane_pid" --name "^$1( - .*)?\$" 2>/dev/null | head -n 1) &&
    [ -n "$x_window_id" ]
}

# The program's main window, whatever it plays: its title names the program after what plays.
parvane_window() {
  x_window "(.* - )?Parvane"
}

# window_title: the title of x_window_id without program time and the frame rate, which change
# every second (" - 12.3 s - 58 fps").
window_title() {
  xdotool getwindowname "$x_window_id" 2>/dev/null | sed -E 's/ - [0-9]+\.[0-9] s - [0-9]+ fps//'
}

window_title_is() {
  seen="title \"$(window_title)\""
  [ "$seen" = "title \"$1\"" ]
}

# title_names START: the title (as window_title gives it) begins with START.
title_names() {
  seen="title \"$(window_title)\""
  [[ $seen == "title \"$1"* ]]
}

# The screenshots that F12 saved in run_dir, a name a line.
screenshots() {
  (cd "$run_dir/Screenshots" 2>/dev/null && ls -- *.png 2>/dev/null) || true
}

screenshot_count_is() {
  seen="$(screenshots | wc -l) screenshots"
  [ "$(screenshots | wc -l)" = "$1" ]
}

# Opens another X window in the screen's top left corner, out of the program's way, once, and
# makes it the active one: the program's window is then inactive, as while an editor has the focus.
activate_other_window() {
  if [ -z "$other_window_pid" ]; then
    xmessage -name other -geometry 200x100+0+0 'another window' &
    other_window_pid=$!
  fi
  wait_until 5 "another window" other_window_shown
  xdotool windowactivate --sync "$other_id"
}

other_window_shown() {
  other_id=$(xdotool search --name '^other$' 2>/dev/null | head -n 1) && [ -n "$other_id" ]
}

# Makes the program's window the active one, so that keys pressed on the display reach it.
activate_parvane() {
  parvane_window
  xdotool windowactivate --sync "$x_window_id"
}

# hold_keys KEY...: holds the keys down together a little longer than an update step and a frame,
# so that the program's polling sees them, then lets them go in reverse order.
hold_keys() {
  hold_keys_for 0.15 "$@"
}

# hold_keys_for SECONDS KEY...: the same, held for SECONDS.
hold_keys_for() {
  local seconds=$1 down=() up=() key
  shift
  for key in "$@"; do
    down+=(keydown "$key")
    up=(keyup "$key" "${up[@]}")
  done
  xdotool "${down[@]}" sleep "$seconds" "${up[@]}"
}

screenshot() {
  import -window root "$1"
}

# region_all SHOT "LEFT TOP WIDTH HEIGHT" EXPRESSION: whether every pixel of the region
# satisfies the fx EXPRESSION (r, g, b from 0 to 1).
region_all() {
  local left top width height
  read -r left top width height <<<"$2"
  [ "$(convert "$1" -crop "${width}x${height}+${left}+${top}" +repage -fx "$3" -format '%[fx:minima]' info:)" = 1 ]
}

# screen_measure "LEFT TOP WIDTH HEIGHT" FORMULA [EXPRESSION]: a new screenshot's area, made the fx
# EXPRESSION's values (r, g, b from 0 to 1) where given, measured by the fx FORMULA (mean, h, p{X,Y}
# of the area, for instance).
screen_measure() {
  local shot="$session_work/screen.png" left top width height
  read -r left top width height <<<"$1"
  screenshot "$shot"
  convert "$shot" -crop "${width}x${height}+${left}+${top}" +repage ${3:+-fx "$3"} -format "%[fx:$2]" info:
}

# The colours of the picture: the dusk sky, which reaches every edge, and the orange of the wings.
sky='b > 0.098 && b > r && b > g'
orange='r > 0.59 && r > g && g > b'

# picture_covers "LEFT TOP WIDTH HEIGHT": the butterfly picture is drawn over exactly that area of
# the screen: every pixel along its four edges is sky, and each hindwing is orange at its place.
picture_covers() {
  local shot="$session_work/screen.png" left top width height
  read -r left top width height <<<"$1"
  screenshot "$shot"
  seen="an edge of the area is not all sky"
  region_all "$shot" "$left $top $width 1" "$sky" &&
    region_all "$shot" "$left $((top + height - 1)) $width 1" "$sky" &&
    region_all "$shot" "$left $top 1 $height" "$sky" &&
    region_all "$shot" "$((left + width - 1)) $top 1 $height" "$sky" || return 1
  # The middle of a hindwing lies at (+-0.307, -0.244) in picture units, which span the height
  # 2 / 1.1 from the centre.
  local unit=$((height * 10 / 22)) x y
  y=$((top + height / 2 + 244 * unit / 1000))
  for x in $((left + width / 2 - 307 * unit / 1000)) $((left + width / 2 + 307 * unit / 1000)); do
    seen="no orange wing at ($x, $y)"
    region_all "$shot" "$x $y 1 1" "$orange" || return 1
  done
}

# area_is "LEFT TOP WIDTH HEIGHT" EXPRESSION: every pixel of the area satisfies the fx expression.
area_is() {
  local shot="$session_work/screen.png"
  screenshot "$shot"
  seen="the area $1 is not all $2"
  region_all "$shot" "$1" "$2"
}

# lower_part "LEFT TOP WIDTH HEIGHT": the area's bottom rows, below what the status overlay covers
# at the top of the window of a user's shader (a failed save shows it).
lower_part() {
  local left top width height
  read -r left top width height <<<"$1"
  echo "$left $((top + height - 8)) $width 6"
}

wait_for_area() {
  wait_until 10 "$2 over $1" area_is "$1" "$2"
}

green='r < 0.1 && g > 0.9 && b < 0.1'
blue='r < 0.1 && g < 0.1 && b > 0.9'

wait_for_picture() {
  wait_until 10 "butterfly picture over $1" picture_covers "$1"
}
