#!/usr/bin/env bash
# End-to-end tests of the real Parvane.exe under Wine, driven from outside as a user would.
#   parvane-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# 1280x720: half the screen, centred.
window_area="320 180 640 360"
screen_area="0 0 1280 720"
vertex_file='Content\Shaders\Parvane.vert'
fragment_file='Content\Shaders\Parvane.frag'

# The window is shown centred at half the screen with the picture over all of it, and closing it
# as a user does (Alt+F4, which the window manager turns into a close request) ends the program
# with exit code 0.
case_window_closed() {
  parvane_start "$(dirname "$PARVANE_EXE")"
  wait_for_window
  [ "$client" = "$window_area" ] || fail "client area $client, expected $window_area"
  wait_for_picture "$window_area"
  activate_parvane
  xdotool key alt+F4
  expect_exit_code 0
}

case_escape_quits() {
  parvane_start "$(dirname "$PARVANE_EXE")"
  wait_for_window
  wait_for_picture "$window_area"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0
}

# Alt+Enter covers the screen, and again brings back the window's rectangle; the picture is drawn
# over each new size. Held for a second, past the keyboard's auto-repeat, it still toggles once.
case_alt_enter_toggles_full_screen() {
  parvane_start "$(dirname "$PARVANE_EXE")"
  wait_for_window
  wait_for_picture "$window_area"
  activate_parvane
  hold_keys_for 1 Alt_L Return
  wait_for_client_rect "$screen_area"
  wait_for_picture "$screen_area"
  hold_keys Alt_L Return
  wait_for_client_rect "$window_area"
  wait_for_picture "$window_area"
  hold_keys Escape
  expect_exit_code 0
}

# Enter before Alt is no Alt+Enter.
case_enter_then_alt_does_not_toggle() {
  parvane_start "$(dirname "$PARVANE_EXE")"
  wait_for_window
  wait_for_picture "$window_area"
  activate_parvane
  xdotool keydown Return sleep 0.15 keydown Alt_L sleep 0.15 keyup Alt_L keyup Return
  sleep 0.5
  client_rect_is "$window_area" || fail "$seen after Enter, then Alt"
  hold_keys Escape
  expect_exit_code 0
}

case_broken_shader() {
  local dir
  dir=$(content_copy)
  broken_fragment_shader "$dir"
  parvane_start "$dir"
  expect_box "Error compiling fragment shader: \"$fragment_file\".

Shader info log:
0:3(34): error: syntax error, unexpected '}', expecting ',' or ';'
"
}

case_missing_vertex_shader() {
  local dir
  dir=$(content_copy)
  rm "$dir/Content/Shaders/Parvane.vert"
  parvane_start "$dir"
  expect_box "Cannot load shader file \"$vertex_file\"."
}

case_missing_fragment_shader() {
  local dir
  dir=$(content_copy)
  rm "$dir/Content/Shaders/Parvane.frag"
  parvane_start "$dir"
  expect_box "Cannot load shader file \"$fragment_file\"."
}

# The shaders compile, link and draw on every context the driver can be limited to, with only the
# shading language version that comes with it.
case_gl_version() {
  parvane_start "$(dirname "$PARVANE_EXE")" MESA_GL_VERSION_OVERRIDE="$1" MESA_GLSL_VERSION_OVERRIDE="$2"
  wait_for_window
  wait_for_picture "$window_area"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0
}

case $session_name in
  window-closed) case_window_closed ;;
  escape-quits) case_escape_quits ;;
  alt-enter-toggles-full-screen) case_alt_enter_toggles_full_screen ;;
  enter-then-alt-does-not-toggle) case_enter_then_alt_does_not_toggle ;;
  broken-shader) case_broken_shader ;;
  missing-vertex-shader) case_missing_vertex_shader ;;
  missing-fragment-shader) case_missing_fragment_shader ;;
  gl-3.0) case_gl_version 3.0 130 ;;
  gl-3.1) case_gl_version 3.1 140 ;;
  gl-3.2) case_gl_version 3.2 150 ;;
  gl-3.3) case_gl_version 3.3 330 ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
