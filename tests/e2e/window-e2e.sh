#!/usr/bin/env bash
# End-to-end tests of the window that plays a user's shader: keys at a low frame rate, the title,
# the F1 overlay, drawing beside another window, sizes and files dropped on the window.
#   window-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

screen_area="0 0 1280 720"
red='r > 0.9 && g < 0.1 && b < 0.1'
not_blue='!(r < 0.1 && g < 0.1 && b > 0.9)'

# colour_shader R G B: a mainImage shader that paints everything in that colour.
colour_shader() {
  printf 'void mainImage(out vec4 O, in vec2 U) { O = vec4(%s, %s, %s, 1.0); }\n' "$@"
}

# Variables that start_playing sets for the program (VARIABLE=VALUE).
play_variables=()

# A project of one Image pass that paints everything blue.
blue_project() {
  printf '{"renderpass": [{"type": "image", "inputs": [], "outputs": [], "code": "%s"}]}\n' "$(colour_shader 0 0 1)"
}

# start_playing ARGUMENT...: starts Parvane.exe in run_dir with the arguments and waits for its
# window, which it activates; its client area is in client.
start_playing() {
  parvane_start "$run_dir" "${play_variables[@]}" -- "$@"
  wait_for_window
  activate_parvane
}

# title_matches REGEX: the whole title of x_window_id, rate included, matches the extended REGEX.
title_matches() {
  seen="title \"$(xdotool getwindowname "$x_window_id" 2>/dev/null)\""
  xdotool getwindowname "$x_window_id" 2>/dev/null | grep -qE "^$1\$"
}

wait_for_title_match() {
  wait_until "${2:-10}" "title matching \"$1\"" title_matches "$1"
}

# The program time and the frame rate that the title shows, in title_time (tenths of a second)
# and title_rate; false while it shows none.
title_rate_read() {
  local title
  title=$(xdotool getwindowname "$x_window_id" 2>/dev/null) || return 1
  seen="title \"$title\""
  [[ $title =~ \ -\ ([0-9]+)\.([0-9])\ s\ -\ ([0-9]+)\ fps$ ]] || return 1
  title_time=$((10#${BASH_REMATCH[1]} * 10 + 10#${BASH_REMATCH[2]}))
  title_rate=${BASH_REMATCH[3]}
}

# title_time_below TENTHS / title_time_at_least TENTHS: program time in the title.
title_time_below() {
  title_rate_read && [ "$title_time" -lt "$1" ]
}

title_time_at_least() {
  title_rate_read && [ "$title_time" -ge "$1" ]
}

# The client area's top left corner, where the overlay shows, is not the picture's blue.
overlay_shown() {
  local left top width height
  read -r left top width height <<<"$client"
  area_is "$left $top 24 10" "$not_blue"
}

overlay_hidden() {
  local left top width height
  read -r left top width height <<<"$client"
  area_is "$left $top 24 10" "$blue"
}

# A blue shader that takes a while for each pixel of its bottom left 96 x 64, whatever the
# window's size: ITERATIONS rounds of a hash that the compiler cannot fold away. With one
# rendering thread of the software driver, its frame rate is low.
slow_shader() {
  cat <<GLSL
#define ITERATIONS $1
void mainImage(out vec4 O, in vec2 U)
{
    float p = fract(U.x * 0.013 + U.y * 0.007 + iTime);
    if (U.x < 96.0 && U.y < 64.0)
        for (int i = 0; i < ITERATIONS; ++i)
            p = fract(sin(p * 12.9898 + 78.233) * 43758.5453);
    O = vec4(step(2.0, p), 0.0, 1.0, 1.0);
}
GLSL
}

# Saves slow.frag with more or fewer iterations until the title shows 2 to 8 frames a second:
# the machine's speed decides how many a frame of a fifth of a second takes.
slow_down() {
  local iterations=400 tries
  slow_shader $iterations >"$run_dir/slow.frag"
  start_playing --window 96x64 slow.frag
  for tries in 1 2 3 4 5 6; do
    sleep 2.5
    wait_until 20 "the frame rate in the title" title_rate_read
    if [ "$title_rate" -ge 2 ] && [ "$title_rate" -le 8 ]; then
      return 0
    fi
    iterations=$((iterations * (title_rate > 0 ? title_rate : 1) / 5 + 1))
    slow_shader $iterations >"$run_dir/slow.frag"
  done
  fail "no frame rate of 2 to 8 frames a second ($seen)"
}

# Every key that the program acts on, tapped once as quickly as X sends a press and a release,
# while a frame takes about a fifth of a second: each acts once.
case_keys_at_low_frame_rate() {
  new_run_folder
  play_variables=(LP_NUM_THREADS=1)
  slow_down

  xdotool key space
  wait_for_title_match '.* - Parvane - paused( - .*)?'
  xdotool key space
  wait_for_title_match '.* - Parvane - [0-9]+\.[0-9] s - [0-9]+ fps'

  wait_until 30 "program time past 2 s" title_time_at_least 20
  xdotool key BackSpace
  wait_until 10 "program time restarted" title_time_below 15

  xdotool key F12
  wait_until 10 "one screenshot" screenshot_count_is 1

  xdotool key F1
  wait_until 10 "the overlay" overlay_shown
  xdotool key F1
  wait_until 10 "the overlay gone" overlay_hidden

  local window_client="$client"
  xdotool key alt+Return
  wait_for_client_rect "$screen_area"
  xdotool key alt+Return
  wait_for_client_rect "$window_client"
  screenshot_count_is 1 || fail "$seen at the end"

  xdotool key Escape
  expect_exit_code 0
}

# The title names the file played, then the state and, about once a second, program time and
# the frame rate; a project by its file's name.
case_title() {
  new_run_folder
  colour_shader 0 0 1 >"$run_dir/glow.frag"
  start_playing glow.frag
  wait_for_title_match 'glow\.frag - Parvane - [0-9]+\.[0-9] s - [0-9]+ fps'
  hold_keys space
  wait_for_title_match 'glow\.frag - Parvane - paused - [0-9]+\.[0-9] s - [0-9]+ fps'
  hold_keys Escape
  expect_exit_code 0

  blue_project >"$run_dir/scene.json"
  start_playing scene.json
  wait_for_title_match 'scene\.json - Parvane - [0-9]+\.[0-9] s - [0-9]+ fps'
  hold_keys Escape
  expect_exit_code 0
}

# The height in pixels of the overlay's panel, at the left edge of the client area.
panel_height() {
  local left top width height
  read -r left top width height <<<"$client"
  screen_measure "$((left + 1)) $top 1 $height" 'int(mean*h+0.5)' "$not_blue"
}

# F1 shows the overlay over the picture and hides it again; F12 meanwhile saves the picture
# without it. A save that fails to build shows the failure by itself, although the overlay was
# hidden, until the next good save or F1; with F1, the whole overlay shows it under the status.
case_overlay() {
  new_run_folder
  colour_shader 0 0 1 >"$run_dir/blue.frag"
  start_playing blue.frag
  wait_for_area "$client" "$blue"
  hold_keys F1
  wait_until 10 "the overlay" overlay_shown
  hold_keys F12
  wait_until 10 "one screenshot" screenshot_count_is 1
  [ "$(convert "$run_dir/Screenshots/$(screenshots)" -fx "$blue" -format '%[fx:minima]' info:)" = 1 ] ||
    fail "the screenshot is not all blue: the overlay is in it"
  hold_keys F1
  wait_until 10 "the overlay gone" overlay_hidden
  area_is "$client" "$blue" || fail "the picture changed: $seen"

  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(0.0)\n}\n' >"$run_dir/blue.frag"
  wait_until 10 "the failure in the overlay" overlay_shown
  local alone whole
  alone=$(panel_height)
  colour_shader 0 0 1 >"$run_dir/blue.frag"
  wait_until 10 "the overlay gone after a good save" overlay_hidden

  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(0.0)\n}\n' >"$run_dir/blue.frag"
  wait_until 10 "the failure in the overlay" overlay_shown
  hold_keys F1
  wait_until 10 "the overlay gone after F1" overlay_hidden
  hold_keys F1
  wait_until 10 "the whole overlay" overlay_shown
  whole=$(panel_height)
  [ "$whole" -gt $((alone + 48)) ] || fail "the whole overlay is $whole pixels high, the failure alone $alone"
  hold_keys Escape
  expect_exit_code 0
}

# The red level of the middle of the client area, 0 to 255.
red_in_middle() {
  local left top width height
  read -r left top width height <<<"$client"
  screen_measure "$((left + width / 2)) $((top + height / 2)) 1 1" 'int(255*p{0,0}.r+0.5)'
}

red_differs_from() {
  seen="red $(red_in_middle)"
  [ "$seen" != "red $1" ]
}

frame_is() {
  seen="frame $(probe frame)"
  [ "$seen" = "frame $1" ]
}

state_is() {
  seen="state $(probe state)"
  [ "$seen" = "state $1" ]
}

# Processor time that the program's process has used, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# While another window has the focus, the picture goes on changing; minimised, the program uses
# no processor time; in full screen, losing the focus minimises the window.
case_inactive() {
  new_run_folder
  printf 'void mainImage(out vec4 O, in vec2 U) { O = vec4(fract(iTime * 0.5), 0.0, 1.0, 1.0); }\n' >"$run_dir/time.frag"
  start_playing time.frag
  local pid
  pid=$(xdotool getwindowpid "$x_window_id")
  activate_other_window
  local level
  level=$(red_in_middle)
  wait_until 5 "a new frame while another window has the focus" red_differs_from "$level"
  level=$(red_in_middle)
  wait_until 5 "another new frame" red_differs_from "$level"
  [ "$(xdotool getactivewindow)" = "$other_id" ] || fail "the other window lost the focus"

  local drawing minimised before
  before=$(cpu_ticks "$pid")
  sleep 2
  drawing=$(($(cpu_ticks "$pid") - before))
  xdotool windowminimize "$x_window_id"
  wait_until 10 "the window minimised" state_is minimised
  sleep 0.5
  before=$(cpu_ticks "$pid")
  sleep 2
  minimised=$(($(cpu_ticks "$pid") - before))
  [ "$minimised" -le 4 ] && [ "$minimised" -lt "$drawing" ] ||
    fail "processor time in 2 s: $minimised ticks minimised, $drawing drawing beside the other window"

  activate_parvane
  wait_until 10 "the window restored" state_is normal
  level=$(red_in_middle)
  wait_until 5 "a new frame after the restore" red_differs_from "$level"
  hold_keys Alt_L Return
  wait_for_client_rect "$screen_area"
  activate_other_window
  wait_until 10 "the full-screen window minimised" state_is minimised
  activate_parvane
  wait_for_client_rect "$screen_area"
  hold_keys Escape
  expect_exit_code 0
}

# A project whose buffer holds each pixel's place in the drawn area, which Image shows.
gradient_project() {
  cat <<'JSON'
{"renderpass": [
  {"type": "buffer", "outputs": [{"id": "4dXGR8", "channel": 0}], "inputs": [],
   "code": "void mainImage(out vec4 O, in vec2 U) { O = vec4(U / iResolution.xy, 0.0, 1.0); }"},
  {"type": "image", "outputs": [],
   "inputs": [{"type": "buffer", "id": "4dXGR8", "channel": 0}],
   "code": "void mainImage(out vec4 O, in vec2 U) { O = texelFetch(iChannel0, ivec2(U), 0); }"}]}
JSON
}

# The gradient is drawn over the whole client area: black at the bottom left, green at the top
# left, yellow at the top right (a few pixels in from each corner, where the window's edge may
# be seen as the window manager moves it).
gradient_covers() {
  local shot="$session_work/screen.png" left top width height
  client=$(probe client)
  read -r left top width height <<<"$client"
  screenshot "$shot"
  seen="no gradient over $client"
  region_all "$shot" "$((left + 3)) $((top + height - 4)) 1 1" 'r < 0.1 && g < 0.1' &&
    region_all "$shot" "$((left + 3)) $((top + 3)) 1 1" 'r < 0.1 && g > 0.9' &&
    region_all "$shot" "$((left + width - 4)) $((top + 3)) 1 1" 'r > 0.9 && g > 0.9'
}

# client_wider_than WIDTH HEIGHT: the client area is larger than that both ways.
client_larger_than() {
  local left top width height
  read -r left top width height <<<"$(probe client)"
  seen="client size ${width}x$height"
  [ "$width" -gt "$1" ] && [ "$height" -gt "$2" ]
}

# --window sets the client size at start; the window of a user's project can be resized and
# maximised, and its buffers follow. The demonstration's window keeps its fixed frame, and
# --window goes with a user's shader and a size alone.
case_sizes() {
  new_run_folder
  gradient_project >"$run_dir/gradient.json"
  start_playing --window 400x300 gradient.json
  [ "$client" = "440 210 400 300" ] || fail "client area $client, expected 440 210 400 300"
  [ "$(probe frame)" = "sizable maximisable" ] || fail "frame: $(probe frame)"
  wait_until 10 "the gradient" gradient_covers
  # The size of the whole window, frame included.
  xdotool windowsize "$x_window_id" 600 400
  wait_until 10 "a client area larger than 580 x 380" client_larger_than 580 380
  wait_until 10 "the gradient" gradient_covers
  probe maximise
  wait_until 10 "the window maximised" state_is maximised
  wait_until 10 "the gradient" gradient_covers
  hold_keys Escape
  expect_exit_code 0

  parvane_start "$(dirname "$PARVANE_EXE")"
  wait_for_window
  [ "$(probe frame)" = "fixed" ] || fail "the demonstration's frame: $(probe frame)"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0

  local arguments
  for arguments in "--window 400x300" "--window 400 gradient.json" "--window 0x300 gradient.json" \
    "--render 1 --size 4x4 --out - --window 400x300 gradient.json"; do
    new_run_folder
    # shellcheck disable=SC2086
    render -- $arguments
    [ "$status" = 2 ] || fail "$arguments: exit code $status, expected 2"
  done
}

# A Windows path of the file in run_dir, as a drop gives it (Wine's Z: is the root).
windows_path() {
  local path="$run_dir/$1"
  printf 'Z:%s' "${path//\//\\}"
}

drop_file() {
  probe drop "$(windows_path "$1")" || fail "could not drop $1"
}

# The bottom of the client area, away from the overlay at the top.
lower_part_is() {
  area_is "$(lower_part "$client")" "$1"
}

wait_for_lower_part() {
  wait_until 10 "$1 in the lower part" lower_part_is "$1"
}

# title_has START PART: the title begins with START and holds PART after it.
title_has() {
  seen="title \"$(window_title)\""
  [[ $seen == "title \"$1"*"$2"* ]]
}

# A project, a .frag and a .glsl file dropped on the window (a real WM_DROPFILES) play in turn,
# each titled by its name; one that fails keeps what played, with the failure in the title and
# the overlay; another kind of file changes nothing.
case_drop() {
  new_run_folder
  colour_shader 0 1 0 >"$run_dir/green.frag"
  blue_project >"$run_dir/blue.json"
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(0.0)\n}\n' >"$run_dir/broken.frag"
  colour_shader 1 0 0 >"$run_dir/red.glsl"
  printf 'notes\n' >"$run_dir/notes.txt"
  start_playing green.frag
  wait_for_lower_part "$green"

  drop_file blue.json
  wait_for_lower_part "$blue"
  wait_until 10 "the project's title" window_title_is "blue.json - Parvane"
  drop_file broken.frag
  wait_until 10 "the failure in the title" title_has "blue.json - Parvane - " "broken.frag(4): "
  wait_until 10 "the failure in the overlay" overlay_shown
  lower_part_is "$blue" || fail "the project that played has gone: $seen"
  drop_file red.glsl
  wait_for_lower_part "$red"
  wait_until 10 "the shader's title" window_title_is "red.glsl - Parvane"
  wait_until 10 "the overlay gone" area_is "$(cut -d' ' -f1,2 <<<"$client") 24 10" "$red"
  drop_file notes.txt
  wait_until 10 "the refusal on the error stream" grep -qF 'Not opened: "Z:' "$session_work/parvane.log"
  lower_part_is "$red" || fail "another kind of file changed the picture: $seen"
  hold_keys Escape
  expect_exit_code 0
}

# A shader dropped on the demonstration's window plays in a user's window: titled after it, with
# a sizing frame.
case_drop_on_demonstration() {
  new_run_folder
  colour_shader 0 1 0 >"$run_dir/green.frag"
  parvane_start "$(dirname "$PARVANE_EXE")"
  wait_for_window
  wait_for_picture "$client"
  activate_parvane
  drop_file green.frag
  wait_until 10 "the shader's title" window_title_is "green.frag - Parvane"
  wait_until 10 "a sizing frame" frame_is "sizable maximisable"
  # The sizing border takes its room from the client area.
  client=$(probe client)
  wait_for_lower_part "$green"
  hold_keys Escape
  expect_exit_code 0
}

case $session_name in
  keys-at-low-frame-rate) case_keys_at_low_frame_rate ;;
  title) case_title ;;
  overlay) case_overlay ;;
  inactive) case_inactive ;;
  sizes) case_sizes ;;
  drop) case_drop ;;
  drop-on-demonstration) case_drop_on_demonstration ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
