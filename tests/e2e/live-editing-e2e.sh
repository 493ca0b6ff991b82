#!/usr/bin/env bash
# End-to-end tests of live editing: Parvane.exe runs on a copy of its Content folder, the test
# saves the shaders the ways editors do, and reads the picture from the screen and the title from
# the window.
#   live-editing-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

window_area="320 180 640 360"
screen_area="0 0 1280 720"
title="OpenGL 3 - Parvane"
red='r > 0.9 && g < 0.1 && b < 0.1'

# A fragment shader that paints everything in one colour, for the vertex shader of Content.
colour_shader() {
  printf '#version 130\nin vec2 position;\nout vec4 colour;\nvoid main()\n{\n    colour = vec4(%s, 1.0);\n}\n' "$1"
}

# Starts the program on a copy of Content, and waits for its picture. The shaders' folder is in
# shaders; the X window is in x_window_id.
start_live() {
  local dir
  dir=$(content_copy)
  shaders="$dir/Content/Shaders"
  cp "$shaders/Parvane.vert" "$session_work/Parvane.vert"
  cp "$shaders/Parvane.frag" "$session_work/Parvane.frag"
  parvane_start "$dir"
  wait_for_window
  wait_for_picture "$window_area"
  x_window "$title"
}

# The saves of editors. save_PATTERN FILE TEXT leaves TEXT in FILE.
save_in_place() {
  printf '%s' "$2" >"$1"
}

save_by_rename() {
  printf '%s' "$2" >"$1.tmp"
  mv -f "$1.tmp" "$1"
}

save_by_delete_and_create() {
  rm -f "$1"
  printf '%s' "$2" >"$1"
}

# Emptied first, then written in three steps, each short of the settle time; no part before the
# last holds a whole shader.
save_in_steps() {
  local third=$((${#2} / 3))
  : >"$1"
  sleep 0.02
  printf '%s' "${2:0:third}" >>"$1"
  sleep 0.02
  printf '%s' "${2:third:third}" >>"$1"
  sleep 0.02
  printf '%s' "${2:2*third}" >>"$1"
}

# Saved twice in quick succession, another shader first: only the second is ever built.
save_twice() {
  printf '%s' "$(colour_shader '1.0, 0.0, 0.0')" >"$1"
  printf '%s' "$2" >"$1"
}

# The whole folder deleted and made again with both shaders, as a checkout of another branch.
save_folder_again() {
  local folder
  folder=$(dirname "$1")
  rm -rf "$folder"
  mkdir "$folder"
  cp "$session_work/Parvane.vert" "$folder/Parvane.vert"
  printf '%s' "$2" >"$1"
}

reports() {
  grep -c "$1" "$session_work/parvane.log" || true
}

# wait_for_reports TEXT COUNT: the program has reported TEXT COUNT times on its error stream.
wait_for_reports() {
  wait_until 10 "$2 reports \"$1\"" reports_are "$1" "$2"
}

reports_are() {
  seen="$(reports "$1") reports"
  [ "$(reports "$1")" = "$2" ]
}

title_is() {
  seen="title \"$(xdotool getwindowname "$x_window_id")\""
  [ "$seen" = "title \"$1\"" ]
}

wait_for_title() {
  wait_until 10 "title \"$1\"" title_is "$1"
}

# Each save pattern, twice, so that the watch goes on after the first: green, then blue, each
# built once and shown; no failure on the way.
case_save() {
  start_live
  local file="$shaders/Parvane.frag"
  "save_$1" "$file" "$(colour_shader '0.0, 1.0, 0.0')"
  wait_for_area "$window_area" "$green"
  wait_for_reports "Shaders reloaded" 1
  "save_$1" "$file" "$(colour_shader '0.0, 0.0, 1.0')"
  wait_for_area "$window_area" "$blue"
  wait_for_reports "Shaders reloaded" 2
  title_is "$title" || fail "$seen"
  [ "$(reports 'Shader reload failed')" = 0 ] || fail "a reload failed: $(cat "$session_work/parvane.log")"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0
}

# break_KIND: makes a failure of that kind in $shaders; the title that follows the window's own.
break_compile() {
  printf '#version 130\nout vec4 colour;\nvoid main() { colour = vec4(1.0) }\n' >"$shaders/Parvane.frag"
  expected=" - Content\\Shaders\\Parvane.frag(3): syntax error, unexpected '}', expecting ',' or ';'"
}

break_link() {
  printf '#version 130\nvec4 tint();\nout vec4 colour;\nvoid main() { colour = tint(); }\n' >"$shaders/Parvane.frag"
  expected=" - link: unresolved reference to function \`tint'"
}

break_missing_file() {
  rm "$shaders/Parvane.frag"
  expected=" - Content\\Shaders\\Parvane.frag: the file cannot be opened"
}

break_empty_file() {
  : >"$shaders/Parvane.frag"
  expected=" - Content\\Shaders\\Parvane.frag: the file is empty"
}

break_nul_byte() {
  printf '#version 130\nout vec4 colour;\0\nvoid main() { colour = vec4(1.0); }\n' >"$shaders/Parvane.frag"
  expected=" - Content\\Shaders\\Parvane.frag: the file holds a NUL byte"
}

break_large_file() {
  head -c $((16 * 1024 * 1024)) /dev/zero | tr '\0' ' ' >"$shaders/Parvane.frag"
  expected=" - Content\\Shaders\\Parvane.frag: the file is larger than 4 MiB"
}

# A failed reload keeps the picture of the last good program and shows the error in the title;
# undoing the save brings the title back.
case_failure() {
  start_live
  "break_$1"
  wait_for_title "$title$expected"
  wait_for_reports "Shader reload failed" 1
  wait_for_picture "$window_area"
  cp "$session_work/Parvane.vert" "$session_work/Parvane.frag" "$shaders/"
  wait_for_title "$title"
  wait_for_reports "Shaders reloaded" 1
  wait_for_picture "$window_area"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0
}

# A save that builds but cannot draw as written is drawn all the same, as at start-up, with the
# reason in the title: a vertex shader without PositionNDC, which places the quad's corners itself,
# then a fragment shader whose input cannot hold its value. Each says so once on the error stream.
case_warnings() {
  start_live
  [ "$(reports 'Shader warning')" = 0 ] || fail "the program's own shaders warned: $(cat "$session_work/parvane.log")"
  printf '%s\n' '#version 130
out vec2 position;
void main()
{
    position = vec2(gl_VertexID < 2 ? -1.0 : 1.0, gl_VertexID % 2 == 0 ? 1.0 : -1.0);
    gl_Position = vec4(position, 0.0, 1.0);
}' >"$shaders/Parvane.vert"
  local position="Content\\Shaders\\Parvane.vert: no input PositionNDC, so no vertex positions reach it;"
  position+=" it draws only what it places itself"
  wait_for_title "$title - $position"
  wait_for_reports "Shaders reloaded" 1
  wait_for_picture "$window_area"
  grep -qxF "Shader warning - $position" "$session_work/parvane.log" ||
    fail "no warning: $(cat "$session_work/parvane.log")"

  cp "$session_work/Parvane.vert" "$shaders/"
  wait_for_title "$title"
  wait_for_reports "Shaders reloaded" 2
  printf '%s\n' '#version 130
in vec2 position;
out vec4 colour;
uniform int iTime;
void main() { colour = vec4(0.0, 1.0, float(iTime), 1.0); }' >"$shaders/Parvane.frag"
  local input="iTime: declared as int, which cannot hold its float value; it is not set"
  wait_for_title "$title - $input"
  wait_for_area "$window_area" "$green"
  cp "$session_work/Parvane.frag" "$shaders/"
  wait_for_title "$title"
  wait_for_reports "Shaders reloaded" 4
  [ "$(reports "^Shader warning - $input\$")" = 1 ] || fail "warnings: $(cat "$session_work/parvane.log")"
  [ "$(reports 'Shader warning')" = 2 ] || fail "warnings: $(cat "$session_work/parvane.log")"
  [ "$(reports 'Shader reload failed')" = 0 ] || fail "a reload failed: $(cat "$session_work/parvane.log")"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0
}

# The report names the file and the line, and quotes the line.
case_failure_report() {
  start_live
  printf '#version 130\nout vec4 colour;\nvoid main()\n{\n    colour = colr;\n}\n' >"$shaders/Parvane.frag"
  wait_for_reports "Shader reload failed" 1
  grep -qF "Shader reload failed - Content\\Shaders\\Parvane.frag(5): \`colr' undeclared" "$session_work/parvane.log" ||
    fail "no file and line in the report: $(cat "$session_work/parvane.log")"
  grep -qF "0:5(11): error: \`colr' undeclared" "$session_work/parvane.log" || fail "no driver's log in the report"
  grep -qF "    5 |     colour = colr;" "$session_work/parvane.log" || fail "no quoted line in the report"
  # The title is not the window's own now: the window is found by its id.
  xdotool windowactivate --sync "$x_window_id"
  hold_keys Escape
  expect_exit_code 0
}

# While another window has the focus (an editor), a save is drawn at once, and a failure shows in
# the title; the program's window stays inactive.
case_inactive() {
  start_live
  activate_other_window
  save_in_place "$shaders/Parvane.frag" "$(colour_shader '0.0, 1.0, 0.0')"
  wait_for_area "$window_area" "$green"
  break_compile
  wait_for_title "$title$expected"
  save_in_place "$shaders/Parvane.frag" "$(colour_shader '0.0, 0.0, 1.0')"
  wait_for_area "$window_area" "$blue"
  wait_for_title "$title"
  [ "$(xdotool getactivewindow)" = "$other_id" ] || fail "the other window lost the focus"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0
}

# In full screen the window is minimised when another window takes the focus; a save made
# meanwhile shows when it is restored.
case_inactive_full_screen() {
  start_live
  activate_parvane
  hold_keys Alt_L Return
  wait_for_client_rect "$screen_area"
  activate_other_window
  save_in_place "$shaders/Parvane.frag" "$(colour_shader '0.0, 1.0, 0.0')"
  wait_for_reports "Shaders reloaded" 1
  activate_parvane
  wait_for_client_rect "$screen_area"
  wait_for_area "$screen_area" "$green"
  hold_keys Escape
  expect_exit_code 0
}

case $session_name in
  save-in-place) case_save in_place ;;
  save-by-rename) case_save by_rename ;;
  save-by-delete-and-create) case_save by_delete_and_create ;;
  save-in-steps) case_save in_steps ;;
  save-twice) case_save twice ;;
  save-folder-again) case_save folder_again ;;
  fail-compile) case_failure compile ;;
  fail-link) case_failure link ;;
  fail-missing-file) case_failure missing_file ;;
  fail-empty-file) case_failure empty_file ;;
  fail-nul-byte) case_failure nul_byte ;;
  fail-large-file) case_failure large_file ;;
  warnings) case_warnings ;;
  failure-report) case_failure_report ;;
  inactive) case_inactive ;;
  inactive-full-screen) case_inactive_full_screen ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
