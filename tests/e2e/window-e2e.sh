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

screenshots() {
  (cd "$run_dir/Screenshots" 2>/dev/null && ls -- *.png 2>/dev/null) || true
}

screenshot_count_is() {
  seen="$(screenshots | wc -l) screenshots"
  [ "$(screenshots | wc -l)" = "$1" ]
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

case $session_name in
  keys-at-low-frame-rate) case_keys_at_low_frame_rate ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
