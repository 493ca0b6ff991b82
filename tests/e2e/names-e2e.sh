#!/usr/bin/env bash
# End-to-end tests of file names in other scripts than Latin: German, Greek, Cyrillic, Chinese and
# Persian names for the project, its folder, its pass file, its textures, the output folder and a
# fragment shader and texture given on the command line, read, watched and written by the real
# program, and dropped on its window; messages naming them on the error stream, on a console, in
# the failure box and in the title.
#   names-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"
# Wine takes the command line and the file names from the Unix side in the locale's encoding.
export LC_ALL=C.UTF-8

buffer_a=4dXGR8

folder="проект ä"
project="σκηνή.json"
# The window is titled after what it plays.
title="$project - Parvane"
pass="päss.glsl"
output="出力 ω"

# texture_input CHANNEL SOURCE: a texture input sampled nearest and clamped.
texture_input() {
  printf '{"id": "4%s", "channel": %s, "type": "texture", "filepath": "%s", "sampler": {"filter": "nearest", "wrap": "clamp", "vflip": "true", "srgb": "false", "internal": "byte"}}' \
    "$1" "$1" "$2"
}

buffer_input() {
  printf '{"id": "%s", "channel": %s, "type": "buffer", "sampler": {"filter": "nearest", "wrap": "clamp", "vflip": "true", "srgb": "false", "internal": "byte"}}' \
    "$buffer_a" "$1"
}

# write_project DIR TEXTURE1 TEXTURE2 TEXTURE3: in DIR, the project whose Buffer A is drawn by the
# pass file and whose Image shows, from left to right, Buffer A and the three 1x1 textures.
write_project() {
  local dir=$1
  cat >"$dir/$project" <<JSON
{"ver": "0.1", "renderpass": [
  {"type": "buffer", "name": "Buffer A", "outputs": [{"id": "$buffer_a", "channel": 0}], "inputs": [], "file": "$pass"},
  {"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}],
   "inputs": [$(buffer_input 0), $(texture_input 1 "$2"), $(texture_input 2 "$3"), $(texture_input 3 "$4")],
   "code": "void mainImage(out vec4 O, in vec2 U) { int x = int(U.x); O = x == 0 ? texelFetch(iChannel0, ivec2(0), 0) : x == 1 ? texelFetch(iChannel1, ivec2(0), 0) : x == 2 ? texelFetch(iChannel2, ivec2(0), 0) : texelFetch(iChannel3, ivec2(0), 0); }"}
]}
JSON
}

# pass_draws DIR R G B: the pass file draws that colour.
pass_draws() {
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(%s, %s, %s, 1.0);\n}\n' "$2" "$3" "$4" >"$1/$pass"
}

solid() {
  convert -size 1x1 "xc:$2" "PNG32:$1"
}

rendered() {
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
}

# pixels_are FILE "COLOUR..." : the frame's pixels, left to right, as ImageMagick names them.
pixels_are() {
  local seen_pixels
  seen_pixels=$(convert "$1" -depth 8 txt:- | tail -n +2 | sed 's/.*#\([0-9A-F]\{6\}\).*/\1/' | tr '\n' ' ')
  [ "$seen_pixels" = "$2 " ] || fail "pixels of $1: $seen_pixels, expected $2"
}

# A project in a Cyrillic folder, named in Greek, with a German pass file and textures named in
# German, Chinese and Persian, rendered into a folder named in Chinese and Greek.
case_render_project() {
  new_run_folder
  mkdir "$run_dir/$folder"
  pass_draws "$run_dir/$folder" 1.0 0.0 1.0
  solid "$run_dir/$folder/bild-ä.png" red
  solid "$run_dir/$folder/画像.png" lime
  solid "$run_dir/$folder/تصویر.png" blue
  write_project "$run_dir/$folder" "bild-ä.png" "画像.png" "تصویر.png"
  render -- --render 2 --size 4x1 --out "$output" "$folder\\$project"
  rendered
  [ -f "$run_dir/$output/frame-00001.png" ] || fail "no frames in \"$output\": $(ls -R "$run_dir")"
  pixels_are "$run_dir/$output/frame-00001.png" "FF00FF FF0000 00FF00 0000FF"
  # The frames found there are the program's own: --overwrite removes them, and a second render
  # writes them anew.
  render -- --render 1 --size 4x1 --out "$output" --overwrite "$folder\\$project"
  rendered
  [ ! -e "$run_dir/$output/frame-00001.png" ] || fail "--overwrite left frame 1 in \"$output\""
  pixels_are "$run_dir/$output/frame-00000.png" "FF00FF FF0000 00FF00 0000FF"
}

# A fragment shader named in Cyrillic and a texture named in Chinese, in a Greek folder, from the
# command line.
case_render_command_line() {
  new_run_folder
  mkdir "$run_dir/φάκελος"
  solid "$run_dir/φάκελος/画像.png" lime
  printf 'void mainImage(out vec4 O, in vec2 U) { O = texelFetch(iChannel0, ivec2(0), 0); }\n' >"$run_dir/φάκελος/шейдер.frag"
  render -- --render 1 --size 1x1 --out "$output" --channel0 "φάκελος/画像.png" "φάκελος/шейдер.frag"
  rendered
  pixels_are "$run_dir/$output/frame-00000.png" "00FF00"
}

# What is missing is named as the project names it, byte for byte, on the error stream (UTF-8)
# and in the failure box.
case_missing_names() {
  new_run_folder
  mkdir "$run_dir/$folder"
  pass_draws "$run_dir/$folder" 1.0 0.0 1.0
  solid "$run_dir/$folder/bild-ä.png" red
  solid "$run_dir/$folder/画像.png" lime
  write_project "$run_dir/$folder" "bild-ä.png" "画像.png" "نیست.png"
  render -- --render 1 --size 4x1 --out "$output" "$folder\\$project"
  [ "$status" = 1 ] || fail "exit code $status, expected 1: $(cat "$run_dir.err")"
  grep -qxF "Cannot load texture \"$folder\\نیست.png\": it is not there." "$run_dir.err" ||
    fail "message: $(cat "$run_dir.err")"

  rm "$run_dir/$folder/$pass"
  parvane_start "$run_dir" -- "$folder\\$project"
  expect_box "Cannot load shader file \"$folder\\$pass\"."
}

# On a console (a terminal, through script's pseudo-terminal) the names show as they are too.
case_console() {
  new_run_folder
  printf 'void mainImage(out vec4 O, in vec2 U) { O = vec4(1.0); }\n' >"$run_dir/шейдер.frag"
  local typescript="$session_work/typescript"
  (cd "$run_dir" && script -qec "wine '$PARVANE_EXE' --render 2 --size 4x4 --out '$output' шейдер.frag" /dev/null) \
    </dev/null >"$typescript" || fail "exit code $?: $(cat "$typescript")"
  grep -qF "2 frames written to $output\\frame-00000.png to frame-00001.png, " "$typescript" ||
    fail "no last line naming \"$output\": $(cat "$typescript")"
  (cd "$run_dir" && script -qec "wine '$PARVANE_EXE' --render 2 --size 4x4 --out '$output' нет.frag" /dev/null) \
    </dev/null >"$typescript" || true
  grep -qF 'Cannot load shader file "нет.frag".' "$typescript" || fail "message: $(cat "$typescript")"
}

# image_draws RGB: the pass file shows channel 0's texel in the left half and RGB in the right.
image_draws() {
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = U.x < iResolution.x / 2.0 ? texelFetch(iChannel0, ivec2(0), 0) : vec4(%s, 1.0);\n}\n' \
    "$1" >"$run_dir/$folder/$pass"
}

# The project's folder is watched: a save of the German pass file (Image's, which draws its right
# half) is drawn, and so is a save of the texture named in Persian (its left half); a save that
# fails names the file in the title.
case_live_edit() {
  new_run_folder
  mkdir "$run_dir/$folder"
  solid "$run_dir/$folder/تصویر.png" red
  cat >"$run_dir/$folder/$project" <<JSON
{"ver": "0.1", "renderpass": [{"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}],
  "inputs": [$(texture_input 0 "تصویر.png")], "file": "$pass"}]}
JSON
  image_draws "0.0, 1.0, 0.0"
  parvane_start "$run_dir" -- "$folder\\$project"
  wait_for_window
  x_window "$title"
  local left top width height
  read -r left top width height <<<"$client"
  local texture_half="$left $top $((width / 2)) $height" own_half="$((left + width / 2)) $top $((width / 2)) $height"
  wait_for_area "$texture_half" 'r > 0.9 && g < 0.1 && b < 0.1'
  wait_for_area "$own_half" "$green"
  image_draws "0.0, 0.0, 1.0"
  wait_for_area "$own_half" "$blue"
  solid "$run_dir/$folder/تصویر.png" lime
  wait_for_area "$texture_half" "$green"
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(1.0)\n}\n' >"$run_dir/$folder/$pass"
  wait_until 10 "the error in the title" title_names "$title - $pass(4): "
  kill "$parvane_pid"
}


# A shader named in German plays, and one named in Cyrillic, dropped on the window from a folder
# named in Chinese, plays after it, the window titled after each.
case_drop() {
  new_run_folder
  mkdir "$run_dir/$output"
  printf 'void mainImage(out vec4 O, in vec2 U) { O = vec4(0.0, 1.0, 0.0, 1.0); }\n' >"$run_dir/grün.frag"
  printf 'void mainImage(out vec4 O, in vec2 U) { O = vec4(0.0, 0.0, 1.0, 1.0); }\n' >"$run_dir/$output/шейдер.frag"
  parvane_start "$run_dir" -- grün.frag
  wait_for_window
  x_window "grün.frag - Parvane"
  local area="$client"
  wait_for_area "$area" "$green"
  local dropped="$run_dir/$output/шейдер.frag"
  probe drop "Z:${dropped//\//\\}" || fail "could not drop $dropped"
  wait_for_area "$area" "$blue"
  wait_until 10 "the dropped shader's title" window_title_is "шейдер.frag - Parvane"
  kill "$parvane_pid"
}

case $session_name in
  render-project) case_render_project ;;
  render-command-line) case_render_command_line ;;
  missing-names) case_missing_names ;;
  live-edit) case_live_edit ;;
  console) case_console ;;
  drop) case_drop ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
