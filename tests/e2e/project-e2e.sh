#!/usr/bin/env bash
# End-to-end tests of playground projects: JSON files of the tests' own, drawn by Parvane.exe into
# --render's PNG files, whose pixels follow exactly from the float values the buffers hold, and a
# few cases in the window (restart, screenshot, live editing).
#   project-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# The window is titled after what it plays.
title="count.json - Parvane"

# The output ids of Buffer A and B in the page's form.
buffer_a=4dXGR8
buffer_b=XsXGR8

# input ID CHANNEL: a pass's input reading the buffer of output id ID, sampled nearest.
input() {
  printf '{"id": "%s", "channel": %s, "type": "buffer", "sampler": {"filter": "nearest", "wrap": "clamp", "vflip": "true", "srgb": "false", "internal": "byte"}}' "$1" "$2"
}

# A buffer that adds 1 to every channel of itself each frame, from a local left without a value,
# and an Image, in image.glsl, that shows its count up to 65535: red the low byte, green the high
# one, blue 200 when the channels report the sizes the site gives (a buffer the drawn area, an
# empty channel 0), 100 when not. Alpha is written as 0.5 and shown as 1.
write_counter() {
  cat >"$1/count.json" <<JSON
{"ver": "0.1", "info": {"id": "count", "name": "count"}, "renderpass": [
  {"type": "buffer", "name": "Buffer A", "outputs": [{"id": "$buffer_a", "channel": 0}],
   "inputs": [$(input $buffer_a 0)],
   "code": "void mainImage(out vec4 O, in vec2 U)\n{\n    vec4 zero;\n    O = texelFetch(iChannel0, ivec2(U), 0) + 1.0 + zero;\n}\n"},
  {"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}],
   "inputs": [$(input $buffer_a 0)], "file": "image.glsl"}
]}
JSON
  cat >"$1/image.glsl" <<'GLSL'
void mainImage(out vec4 O, in vec2 U)
{
    float v = texelFetch(iChannel0, ivec2(U), 0).r;
    bool sizes = iChannelResolution[0] == vec3(iResolution.xy, 1.0) && iChannelResolution[1] == vec3(0.0);
    O = vec4(mod(v, 256.0), floor(v / 256.0), sizes ? 200.0 : 100.0, 127.0) / 255.0;
}
GLSL
}

# frame_is N WIDTHxHEIGHT COLOUR: frame N of the render in out\ is that colour, opaque, all over.
frame_is() {
  local file
  file=$(printf '%s/out/frame-%05d.png' "$run_dir" "$1")
  convert -size "$2" "xc:$3" -alpha opaque -depth 8 "$session_work/expected.png"
  local differing
  differing=$(compare -metric AE "$session_work/expected.png" "$file" null: 2>&1 || true)
  [ "$differing" = 0 ] ||
    fail "frame $1: $differing pixels are not $3: $(convert "$file" -format '%[pixel:p{0,0}]' info:)"
}

# A count past 255 needs the buffer's 32-bit floats; every frame adds exactly one.
case_render_counter() {
  new_run_folder
  write_counter "$run_dir"
  render -- --render 300 --size 8x4 --out out count.json
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
  frame_is 0 8x4 'rgb(1,0,200)'
  frame_is 255 8x4 'rgb(0,1,200)'
  frame_is 299 8x4 'rgb(44,1,200)'
}

# Buffer A reads itself and B, B reads A: red is what A saw of itself, green what A saw of B, blue
# what B saw of A, each a frame number plus 100. At frame 5, A saw frame 4 of both, and B, drawn
# after A, A's frame 5. The Common pass gives both buffers the number they write. A webcam that
# Image reads is never opened while rendering: its channel reads (0, 0, 0, 1), and a line says so.
case_render_each_other() {
  new_run_folder
  cat >"$run_dir/pair.json" <<JSON
{"ver": "0.1", "renderpass": [
  {"type": "common", "name": "Common", "inputs": [], "outputs": [],
   "code": "float frameNumber() { return float(iFrame); }\n"},
  {"type": "buffer", "name": "Buffer A", "outputs": [{"id": "$buffer_a", "channel": 0}],
   "inputs": [$(input $buffer_a 0), $(input $buffer_b 1)],
   "code": "void mainImage(out vec4 O, in vec2 U) { O = vec4(frameNumber(), texelFetch(iChannel0, ivec2(U), 0).r, texelFetch(iChannel1, ivec2(U), 0).r, 1.0); }"},
  {"type": "buffer", "name": "Buffer B", "outputs": [{"id": "$buffer_b", "channel": 0}],
   "inputs": [$(input $buffer_a 0)],
   "code": "void mainImage(out vec4 O, in vec2 U) { O = vec4(frameNumber(), texelFetch(iChannel0, ivec2(U), 0).r, 0.0, 1.0); }"},
  {"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}],
   "inputs": [$(input $buffer_a 0), $(input $buffer_b 1), {"id": "9", "channel": 2, "type": "webcam"}],
   "code": "void mainImage(out vec4 O, in vec2 U) { vec4 a = texelFetch(iChannel0, ivec2(U), 0); vec4 b = texelFetch(iChannel1, ivec2(U), 0); vec4 e = texelFetch(iChannel2, ivec2(0), 0); O = vec4(a.g, a.b, b.g, 0.0) / 255.0 + 100.0 / 255.0 + vec4(e.rgb, 1.0 - e.a) * 50.0 / 255.0; }"}
]}
JSON
  render -- --render 6 --size 2x2 --out out pair.json
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
  frame_is 0 2x2 'rgb(100,100,100)'
  frame_is 5 2x2 'rgb(104,104,105)'
  [ "$(grep -c 'webcam' "$run_dir.err")" = 1 ] || fail "no one line about the webcam: $(cat "$run_dir.err")"
}

# write_other_forms PROJECT: the project of the page's form in run_dir as the API's form, in
# api.json, and as an array holding it, in array.json.
write_other_forms() {
  local passes
  passes=$(sed -n '/"renderpass"/,$p' "$run_dir/$1" | sed '1s/^.*"renderpass": //; $d')
  printf '{"Shader": {"ver": "0.1", "info": {"id": "count"}, "renderpass": %s]}}\n' "$passes" >"$run_dir/api.json"
  printf '[%s]\n' "$(cat "$run_dir/$1")" >"$run_dir/array.json"
}

# The API's form and an array holding the page's draw the same frames as the page's form.
case_render_forms() {
  new_run_folder
  write_counter "$run_dir"
  write_other_forms count.json
  local form
  for form in count api array; do
    render -- --render 3 --size 4x2 --out "out\\$form" "$form.json"
    [ "$status" = 0 ] || fail "$form: exit code $status: $(cat "$run_dir.err")"
  done
  diff -r "$run_dir/out/count" "$run_dir/out/api" >/dev/null || fail "the API's form drew other frames"
  diff -r "$run_dir/out/count" "$run_dir/out/array" >/dev/null || fail "the array drew other frames"
  mv "$run_dir/out/count/frame-00002.png" "$run_dir/out/frame-00002.png"
  frame_is 2 4x2 'rgb(3,0,200)'
}

# Each failure ends the render with exit code 1 and a message that names the file and the place;
# nothing is written.
case_render_failures() {
  new_run_folder
  write_counter "$run_dir"
  local good_image
  good_image='{"type": "image", "name": "Image", "inputs": [], "outputs": [], "code": "void mainImage(out vec4 O, vec2 U) { O = vec4(1.0); }"}'
  local expected json
  while IFS='|' read -r expected json; do
    [ -n "$expected" ] || continue
    printf '%s\n' "$json" >"$run_dir/bad.json"
    rm -rf "$run_dir/out"
    render -- --render 2 --size 4x4 --out out bad.json
    [ "$status" = 1 ] || fail "$expected: exit code $status: $(cat "$run_dir.err")"
    grep -qF -- "$expected" "$run_dir.err" || fail "no \"$expected\" in: $(cat "$run_dir.err")"
    [ ! -e "$run_dir/out" ] || fail "$expected: the output folder was made"
  done <<CASES
bad.json: Buffer A(3): |{"renderpass": [{"type": "buffer", "name": "Buffer A", "inputs": [], "outputs": [{"id": "$buffer_a", "channel": 0}], "code": "void mainImage(out vec4 O, vec2 U)\n{\n    O = colr;\n}\n"}, $good_image]}
bad.json: Common(2): |{"renderpass": [{"type": "common", "inputs": [], "outputs": [], "code": "float f() { return 1.0; }\nfloat g() { return h; }\n"}, $good_image]}
image.glsl(3): |{"renderpass": [{"type": "image", "inputs": [], "outputs": [], "file": "image.glsl"}, {"type": "common", "inputs": [], "outputs": [], "code": "#define texelFetch nothing\n"}]}
Cannot find texture "wood.png" (Image, iChannel1): it is in none of "Z:\\|{"renderpass": [{"type": "image", "outputs": [], "inputs": [{"id": "4", "channel": 1, "type": "texture", "filepath": "/media/a/wood.png"}], "code": "void mainImage(out vec4 O, vec2 U) { O = vec4(1.0); }"}]}
Cannot load shader file "missing.glsl".|{"renderpass": [{"type": "image", "inputs": [], "outputs": [], "file": "missing.glsl"}]}
bad.json: line 2, column 1: syntax error|{"renderpass": [
CASES
}

# write_every_pass FILE: a project in the page's form with a pass of every type: Common, a buffer
# that counts through Common, Cube A, two sound passes (not played) and Image, which reads the
# buffer, Cube A and the keyboard (256 x 3 x 1), one pass from a file of its own.
write_every_pass() {
  local folder
  folder=$(dirname "$1")
  cat >"$1" <<JSON
{"ver": "0.1", "info": {"id": "every", "name": "every pass", "description": "ä ✓"}, "renderpass": [
  {"type": "common", "name": "Common", "inputs": [], "outputs": [],
   "code": "float step01() { return 1.0 / 64.0; }\n"},
  {"type": "buffer", "name": "Buffer B", "outputs": [{"id": "$buffer_b", "channel": 0}],
   "inputs": [$(input $buffer_b 0)],
   "code": "void mainImage(out vec4 O, in vec2 U)\n{\n    O = texelFetch(iChannel0, ivec2(U), 0) + step01();\n}\n"},
  {"type": "cubemap", "name": "Cube A", "outputs": [{"id": "4dX3Rr", "channel": 0}], "inputs": [],
   "code": "void mainCubemap(out vec4 O, in vec2 U, in vec3 ro, in vec3 rd) { O = vec4(abs(rd), 1.0); }"},
  {"type": "sound", "name": "Sound", "inputs": [], "outputs": [],
   "code": "vec2 mainSound(int s, float t) { return vec2(sin(t)); }"},
  {"type": "sound", "name": "Sound", "inputs": [], "outputs": [],
   "code": "vec2 mainSound(int s, float t) { return vec2(cos(t)); }"},
  {"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}],
   "inputs": [$(input $buffer_b 0), {"id": "4dX3Rr", "channel": 1, "type": "cubemap", "sampler": {"filter": "linear", "wrap": "clamp", "vflip": "false"}},
              {"id": "4dXGRr", "channel": 2, "type": "keyboard"}],
   "file": "own.glsl"}
]}
JSON
  cat >"$folder/own.glsl" <<'GLSL'
void mainImage(out vec4 O, in vec2 U)
{
    float count = texelFetch(iChannel0, ivec2(U), 0).r;
    float cube = texture(iChannel1, vec3(1.0, 0.0, 0.0)).r;
    bool keyboard = iChannelResolution[2] == vec3(256.0, 3.0, 1.0);
    O = vec4(count, cube, keyboard ? 1.0 : 0.5, 1.0);
}
GLSL
}

# --unpack writes each pass into a file of its own and a project that names them, which draws the
# same frames in any of the three forms; a folder that holds such files is refused without
# --overwrite, and so is the project's own folder.
case_unpack() {
  new_run_folder
  write_every_pass "$run_dir/every.json"
  write_other_forms every.json
  render -- --render 40 --size 8x4 --out old every.json
  [ "$status" = 0 ] || fail "old project: exit code $status: $(cat "$run_dir.err")"
  local form
  for form in every api array; do
    render -- --unpack "$form.json" "unpacked\\$form"
    [ "$status" = 0 ] || fail "$form: exit code $status: $(cat "$run_dir.err")"
    local files expected
    files=$(cd "$run_dir/unpacked/$form" && ls | LC_ALL=C sort)
    expected=$(printf '%s\n' bufferB.glsl common.glsl cubeA.glsl "$form.json" image.glsl sound.glsl sound2.glsl |
      LC_ALL=C sort)
    [ "$files" = "$expected" ] || fail "$form: files $files"
    ! grep -q '"code"' "$run_dir/unpacked/$form/$form.json" || fail "$form: code left in the project"
    cmp -s "$run_dir/own.glsl" "$run_dir/unpacked/$form/image.glsl" || fail "$form: image.glsl is not the pass file"
    printf 'float step01() { return 1.0 / 64.0; }\n' | cmp -s - "$run_dir/unpacked/$form/common.glsl" ||
      fail "$form: common.glsl: $(cat "$run_dir/unpacked/$form/common.glsl")"
    render -- --render 40 --size 8x4 --out "new\\$form" "unpacked\\$form\\$form.json"
    [ "$status" = 0 ] || fail "$form: unpacked project: exit code $status: $(cat "$run_dir.err")"
    diff -r "$run_dir/old" "$run_dir/new/$form" >/dev/null || fail "$form: the unpacked project drew other frames"
  done
  grep -qF '"description": "ä ✓"' "$run_dir/unpacked/every/every.json" || fail "the project's info changed"
  region_all "$run_dir/old/frame-00039.png" "0 0 8 4" 'r * 64 > 39.5 && r * 64 < 40.5 && b == 1' ||
    fail "the project drew $(convert "$run_dir/old/frame-00039.png" -format '%[pixel:p{0,0}]' info:)"

  # An error names the pass file and its own line.
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = colr;\n}\n' >"$run_dir/unpacked/every/bufferB.glsl"
  render -- --render 1 --size 8x4 --out broken 'unpacked\every\every.json'
  [ "$status" = 1 ] && grep -qF 'bufferB.glsl(3): ' "$run_dir.err" || fail "the error line: $(cat "$run_dir.err")"

  # Unpacked again: refused while the files are there, replaced with --overwrite.
  render -- --unpack every.json 'unpacked\every'
  [ "$status" = 2 ] || fail "a folder with the files: exit code $status"
  grep -qxF 'The folder "unpacked\every" holds every.json already: give --overwrite to replace the files of an earlier --unpack, or another folder' \
    <(tr -d '\r' <"$run_dir.err") || fail "message: $(cat "$run_dir.err")"
  grep -q colr "$run_dir/unpacked/every/bufferB.glsl" || fail "a file was replaced"
  render -- --unpack every.json 'unpacked\every' --overwrite
  [ "$status" = 0 ] || fail "--overwrite: exit code $status: $(cat "$run_dir.err")"
  ! grep -q colr "$run_dir/unpacked/every/bufferB.glsl" || fail "--overwrite did not replace bufferB.glsl"

  local code expected arguments
  while IFS='|' read -r code expected arguments; do
    # shellcheck disable=SC2086
    render -- $arguments
    [ "$status" = "$code" ] || fail "$arguments: exit code $status, expected $code"
    [ "$(head -n 1 "$run_dir.err" | tr -d '\r')" = "$expected" ] || fail "$arguments: message: $(cat "$run_dir.err")"
  done <<'CASES'
2|"." is the project's own folder: the project would replace itself; give another folder|--unpack every.json . --overwrite
1|Cannot load shader file "gone.json".|--unpack gone.json elsewhere
2|--unpack takes a project (a .json file) and a folder|--unpack every.json
CASES
  [ ! -e "$run_dir/elsewhere" ] || fail "a folder was made for a project that cannot be read"
}

# A picture of fine detail that stands still: Buffer A draws rings and stripes, Image reads it
# linearly between its texels and adds a gradient of its own, with a pixel width of edges, none
# of it hiding a difference of one step.
write_still_picture() {
  cat >"$1/still.json" <<JSON
{"ver": "0.1", "renderpass": [
  {"type": "buffer", "name": "Buffer A", "outputs": [{"id": "$buffer_a", "channel": 0}], "inputs": [],
   "code": "void mainImage(out vec4 O, in vec2 U) { vec2 c = U - iResolution.xy * 0.5; O = vec4(0.5 + 0.5 * sin(length(c) * 0.37), fract(U.x * 0.0731 + U.y * 0.0417), step(0.5, fract(U.y / 7.0)), 1.0); }"},
  {"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}],
   "inputs": [{"id": "$buffer_a", "channel": 0, "type": "buffer", "sampler": {"filter": "linear", "wrap": "clamp", "vflip": "true"}}],
   "code": "void mainImage(out vec4 O, in vec2 U) { vec4 a = texture(iChannel0, (U + vec2(0.3, 0.7)) / iResolution.xy); O = vec4(a.r, a.g * 0.8 + 0.2 * U.x / iResolution.x, a.b * 0.5 + 0.5 * fract(U.y * 0.01), 1.0); }"}
]}
JSON
}

# --render draws offscreen without multisampling; the window is multisampled: a frame of each is
# the same, byte for byte.
case_render_as_window() {
  new_run_folder
  write_still_picture "$run_dir"
  parvane_start "$run_dir" -- still.json
  wait_for_window
  activate_parvane
  local left top width height
  read -r left top width height <<<"$client"
  sleep 0.5
  hold_keys F12
  wait_until 10 "a screenshot" screenshot_saved
  hold_keys Escape
  expect_exit_code 0
  render -- --render 2 --size "${width}x${height}" --out out still.json
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
  local differing
  differing=$(compare -metric AE "$run_dir/Screenshots/$shot" "$run_dir/out/frame-00001.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "$differing pixels of the render differ from the window's"
}

# An Image that discards: frame 0 paints all but the last column blue; each later frame paints
# the right half with its number in red and discards the left half, which keeps frame 0's blue.
# The last column, never drawn, is black. The discard may stand in Common (a project) or in the
# shader itself (a fragment shader alone).
discarding_image='void mainImage(out vec4 O, in vec2 U)
{
    keepLeftHalf(U);
    if (U.x > iResolution.x - 1.0)
        discard;
    O = vec4(float(iFrame) * 40.0 / 255.0, 0.0, 1.0, 1.0);
}'
keep_left_half='void keepLeftHalf(vec2 U) { if (iFrame > 0 && U.x < iResolution.x * 0.5) discard; }'

# frame_shows N RED: frame N of the render in out\ is blue in its left half, RED, 0, 255 in the
# right half but the last column, and black in that.
frame_shows() {
  local file
  file=$(printf '%s/out/frame-%05d.png' "$run_dir" "$1")
  convert -size 8x2 'xc:rgb(0,0,255)' -fill "rgb($2,0,255)" -draw 'rectangle 4,0 6,1' -fill black \
    -draw 'rectangle 7,0 7,1' -alpha opaque -depth 8 "$session_work/expected.png"
  local differing
  differing=$(compare -metric AE "$session_work/expected.png" "$file" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "frame $1: $differing pixels differ: $(convert "$file" txt:- | tail -n +2 | tr '\n' ' ')"
}

case_render_discard() {
  new_run_folder
  local json_code
  json_code=$(printf '%s' "$discarding_image" | sed ':a;N;$!ba;s/\n/\\n/g')
  cat >"$run_dir/discard.json" <<JSON
{"ver": "0.1", "renderpass": [
  {"type": "common", "name": "Common", "inputs": [], "outputs": [], "code": "$keep_left_half"},
  {"type": "image", "name": "Image", "inputs": [], "outputs": [{"id": "4dfGRr", "channel": 0}], "code": "$json_code"}
]}
JSON
  printf '%s\n%s\n' "$keep_left_half" "$discarding_image" >"$run_dir/discard.frag"
  local source
  for source in discard.json discard.frag; do
    rm -rf "$run_dir/out"
    render -- --render 3 --size 8x2 --out out "$source"
    [ "$status" = 0 ] || fail "$source: exit code $status: $(cat "$run_dir.err")"
    frame_shows 0 0
    frame_shows 1 40
    frame_shows 2 80
  done
}

# In the window, and in its screenshot: a shader that paints green at frame 0 and afterwards
# leaves the left half as it was, painting the right half blue, shows green and blue.
case_discard_in_window() {
  new_run_folder
  printf '%s\n' 'void mainImage(out vec4 O, in vec2 U)' '{' \
    '    if (iFrame > 0 && U.x < iResolution.x * 0.5)' '        discard;' \
    '    O = iFrame == 0 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0);' '}' >"$run_dir/keep.frag"
  parvane_start "$run_dir" -- keep.frag
  wait_for_window
  activate_parvane
  local left top width height
  read -r left top width height <<<"$client"
  local half=$((width / 2))
  wait_for_area "$((left + half)) $top $((width - half)) $height" "$blue"
  wait_for_area "$left $top $half $height" "$green"
  hold_keys F12
  wait_until 10 "a screenshot" screenshot_saved
  hold_keys Escape
  expect_exit_code 0
  local shot_file="$run_dir/Screenshots/$shot"
  region_all "$shot_file" "0 0 $half $height" "$green" || fail "the screenshot's left half is not green"
  region_all "$shot_file" "$half 0 $((width - half)) $height" "$blue" || fail "the screenshot's right half is not blue"
}

# The counter of write_counter shown in the window, program time paused.
counter_paused_in_window() {
  new_run_folder
  write_counter "$run_dir"
  parvane_start "$run_dir" -- count.json
  wait_for_window
  activate_parvane
  hold_keys space
}

# Full screen and back with program time paused: the larger buffer holds the count in its lower
# left corner, where the window was, and 0 elsewhere; back in the window, the count is everywhere.
case_full_screen_and_back() {
  counter_paused_in_window
  local counted='(r > 0 || g > 0) && b * 255 > 199.5 && b * 255 < 200.5'
  hold_keys_for 1 Alt_L Return
  wait_for_client_rect "0 0 1280 720"
  wait_for_area "0 360 640 360" "$counted"
  wait_for_area "640 0 640 720" 'r == 0 && g == 0 && b * 255 > 199.5 && b * 255 < 200.5'
  area_is "0 0 640 360" 'r == 0 && g == 0' || fail "above the old corner: $seen"
  hold_keys Alt_L Return
  wait_for_client_rect "320 180 640 360"
  wait_for_area "320 180 640 360" "$counted"
  hold_keys Escape
  expect_exit_code 0
}

# In the window: paused, then restarted, the count starts again from 0 and stays at 1; F12 saves
# the picture as shown.
case_restart_and_screenshot() {
  counter_paused_in_window
  hold_keys BackSpace
  local left top width height
  read -r left top width height <<<"$client"
  wait_for_area "$left $top $width $height" 'r * 255 > 0.5 && r * 255 < 1.5 && g == 0 && b * 255 > 199.5 && b * 255 < 200.5'
  hold_keys F12
  wait_until 10 "a screenshot" screenshot_saved
  local differing
  convert -size "${width}x${height}" 'xc:rgb(1,0,200)' -alpha opaque -depth 8 "$session_work/expected.png"
  differing=$(compare -metric AE "$session_work/expected.png" "$run_dir/Screenshots/$shot" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "$differing pixels of the screenshot are not the count of 1"
  hold_keys Escape
  expect_exit_code 0
}

screenshot_saved() {
  shot=$(cd "$run_dir/Screenshots" 2>/dev/null && ls -- *.png 2>/dev/null | head -n 1) && [ -n "$shot" ] &&
    grep -qF "Saved Screenshots\\$shot" "$session_work/parvane.log"
}

# A save of a pass's file or of the project builds the project again: the picture follows it; a
# failure keeps the last good picture and names the place in the title, until it is mended.
case_live_edit_pass_file() {
  new_run_folder
  write_counter "$run_dir"
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(0.0, 1.0, 0.0, 1.0);\n}\n' >"$run_dir/image.glsl"
  parvane_start "$run_dir" -- count.json
  wait_for_window
  x_window "$title"
  local area
  area="$client"
  wait_for_area "$area" "$green"
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(0.0, 0.0, 1.0, 1.0);\n}\n' >"$run_dir/image.glsl"
  wait_for_area "$area" "$blue"
  # The report names the file saved, not the project.
  wait_until 5 "a reload naming image.glsl" grep -qF 'Shaders reloaded: image.glsl, on the screen at ' \
    "$session_work/parvane.log"
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(1.0, 0.0, 0.0, 1.0)\n}\n' >"$run_dir/image.glsl"
  wait_until 10 "the error in the title" title_names "$title - image.glsl(4): "
  # The failure shows over the top of the picture.
  area_is "$(lower_part "$area")" "$blue" || fail "the last good picture is gone: $seen"
  printf 'void mainImage(out vec4 O, in vec2 U)\n{\n    O = vec4(0.0, 1.0, 0.0, 1.0);\n}\n' >"$run_dir/image.glsl"
  wait_until 10 "the window's own title" window_title_is "$title"
  wait_for_area "$area" "$green"
  # A project file that does not parse names the place, as at start-up.
  cp "$run_dir/count.json" "$run_dir/good.json"
  printf '{"renderpass": [\n' >"$run_dir/count.json"
  wait_until 10 "the project's fault in the title" title_names "$title - count.json: line 2, column 1: syntax error"
  cp "$run_dir/good.json" "$run_dir/count.json"
  wait_until 10 "the window's own title" window_title_is "$title"
  wait_until 5 "a reload naming count.json" grep -qF 'Shaders reloaded: count.json, on the screen at ' \
    "$session_work/parvane.log"
  kill "$parvane_pid"
}

# A pass that reads the keyboard sees a key held (Space) while it is down.
case_keyboard() {
  new_run_folder
  cat >"$run_dir/keys.json" <<JSON
{"renderpass": [{"type": "image", "outputs": [],
  "inputs": [{"id": "4dXGRr", "channel": 1, "type": "keyboard", "filepath": "/presets/tex00.jpg"}],
  "code": "$(space_key_shader 1)"}]}
JSON
  space_shows_in_window "$run_dir" -- keys.json
}

case $session_name in
  render-counter) case_render_counter ;;
  render-each-other) case_render_each_other ;;
  render-forms) case_render_forms ;;
  render-failures) case_render_failures ;;
  restart-and-screenshot) case_restart_and_screenshot ;;
  render-as-window) case_render_as_window ;;
  render-discard) case_render_discard ;;
  discard-in-window) case_discard_in_window ;;
  live-edit-pass-file) case_live_edit_pass_file ;;
  keyboard) case_keyboard ;;
  full-screen-and-back) case_full_screen_and_back ;;
  unpack) case_unpack ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
