#!/usr/bin/env bash
# End-to-end tests of texture channels: images, GIFs, volumes and cube maps made by the test,
# read by projects and by --channelN, drawn into --render's PNG files and compared pixel for
# pixel; where media files are found; the noise stand-ins; failures; and a texture saved while the
# window shows it.
#   textures-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# The window is titled after what it plays.
title="live.json - Parvane"

# What a shader draws when one of its checks fails: a colour that no picture here holds.
failed='vec4(7.0, 7.0, 7.0, 255.0) / 255.0'

rendered() {
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
}

# A 4x2 picture with a colour of its own in every pixel, in picture.png (RGBA) and picture.gif
# (a palette of eight).
write_picture() {
  printf 'P3\n4 2\n255\n255 0 0  0 255 0  0 0 255  255 255 0\n0 255 255  255 0 255  128 64 32  10 20 30\n' \
    >"$run_dir/picture.ppm"
  convert "$run_dir/picture.ppm" "PNG32:$run_dir/picture.png"
  convert "$run_dir/picture.ppm" "$run_dir/picture.gif"
}

# A solid WIDTHxHEIGHT image of COLOUR in FILE.
solid() {
  convert -size "$2" "xc:$3" "PNG32:$1"
}

# frame_matches FILE EXPECTED: frame 0 of the render in out\ holds exactly the pixels of EXPECTED.
frame_matches() {
  convert "$1" -alpha opaque -depth 8 "$session_work/expected.png"
  local differing
  differing=$(compare -metric AE "$session_work/expected.png" "$run_dir/out/frame-00000.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "$differing pixels differ from $1: $(convert "$run_dir/out/frame-00000.png" txt:- | tail -n +2)"
}

# frame_is COLOUR: frame 0 is that colour all over.
frame_is() {
  local size
  size=$(identify -format '%wx%h' "$run_dir/out/frame-00000.png")
  convert -size "$size" "xc:$1" "$session_work/solid.png"
  frame_matches "$session_work/solid.png"
}

# texture_input CHANNEL SOURCE [VFLIP]: a texture input sampled nearest and clamped.
texture_input() {
  printf '{"id": "4%s", "channel": %s, "type": "texture", "filepath": "%s", "sampler": {"filter": "nearest", "wrap": "clamp", "vflip": "%s", "srgb": "false", "internal": "byte"}}' \
    "$1" "$1" "$2" "${3:-true}"
}

# Image shows the picture on channel 0 in its left half and on channel 1 in its right, texel for
# pixel, when both report the picture's size.
side_by_side="void mainImage(out vec4 O, in vec2 U) { ivec2 p = ivec2(U); bool sizes = iChannelResolution[0] == vec3(4.0, 2.0, 1.0) && iChannelResolution[1] == vec3(4.0, 2.0, 1.0); O = p.x < 4 ? texelFetch(iChannel0, p, 0) : texelFetch(iChannel1, p - ivec2(4, 0), 0); if (!sizes) O = $failed; }"

# With vflip the picture's bottom row is texel row 0, so texels drawn at their own pixels show it
# upright; without, upside down. A GIF reads as its PNG does.
case_render_image() {
  new_run_folder
  write_picture
  image_project "$run_dir/flip.json" "$side_by_side" "$(texture_input 0 picture.png true)" \
    "$(texture_input 1 picture.png false)"
  render -- --render 1 --size 8x2 --out out flip.json
  rendered
  convert "$run_dir/picture.png" \( "$run_dir/picture.png" -flip \) +append "$session_work/flip.png"
  frame_matches "$session_work/flip.png"

  rm -r "$run_dir/out"
  image_project "$run_dir/gif.json" "$side_by_side" "$(texture_input 0 picture.gif)" "$(texture_input 1 picture.png)"
  render -- --render 1 --size 8x2 --out out gif.json
  rendered
  convert "$run_dir/picture.png" "$run_dir/picture.png" +append "$session_work/twice.png"
  frame_matches "$session_work/twice.png"
}

# Image shows the texel at (0, 0) of channel 0.
first_texel="void mainImage(out vec4 O, in vec2 U) { O = texelFetch(iChannel0, ivec2(0), 0); }"

# A /media/a/ file is looked for in each --media folder, then in media\ beside the project, then
# in Content\Media\ of the working directory; in none of them, the message names them all.
case_render_media_folders() {
  new_run_folder
  mkdir -p "$run_dir/extra" "$run_dir/project/media" "$run_dir/Content/Media"
  image_project "$run_dir/project/dot.json" "$first_texel" "$(texture_input 0 /media/a/dot.png)"
  solid "$run_dir/extra/dot.png" 1x1 'rgb(200,0,0)'
  solid "$run_dir/project/media/dot.png" 1x1 'rgb(0,200,0)'
  solid "$run_dir/Content/Media/dot.png" 1x1 'rgb(0,0,200)'
  local colour arguments
  while read -r colour arguments; do
    rm -rf "$run_dir/out"
    # shellcheck disable=SC2086
    render -- --render 1 --size 2x2 --out out $arguments 'project\dot.json'
    rendered
    frame_is "$colour"
  done <<'CASES'
rgb(200,0,0) --media extra
rgb(0,0,200) --media missing --media Content\Media
rgb(0,200,0)
CASES
  rm "$run_dir/project/media/dot.png"
  rm -rf "$run_dir/out"
  render -- --render 1 --size 2x2 --out out 'project\dot.json'
  rendered
  frame_is 'rgb(0,0,200)'

  rm "$run_dir/Content/Media/dot.png" "$run_dir/extra/dot.png"
  # The message names the pass, the channel and every folder once, in full, however it was given,
  # and says where media files come from.
  local folder
  folder=$(windows_path "$run_dir")
  local expected where=". Media files come from the site the project was exported from, which serves this one at its own address as /media/a/dot.png (https://www.shadertoy.com/media/a/dot.png): save it into one of those folders."
  while IFS='|' read -r expected arguments; do
    rm -rf "$run_dir/out"
    # shellcheck disable=SC2086
    render -- --render 1 --size 2x2 --out out $arguments 'project\dot.json'
    [ "$status" = 1 ] || fail "exit code $status, expected 1"
    grep -qxF "Cannot find texture \"dot.png\" (Image, iChannel0): it is in none of $expected$where" <(tr -d '\r' <"$run_dir.err") ||
      fail "message: $(cat "$run_dir.err")"
    [ ! -e "$run_dir/out" ] || fail "the output folder was made"
  done <<CASES
"$folder\\extra\\", "$folder\\other\\", "$folder\\project\\media\\" and "$folder\\Content\\Media\\"|--media extra --media other\\
"$folder\\project\\media\\" and "$folder\\Content\\Media\\"|--media project\\media --media project\\..\\project\\media\\ --media Content/Media
CASES
}

# windows_path PATH: the Windows name of a path on this machine, under Wine's drive Z:.
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}

# A standard noise texture whose file is not there is drawn from its generated stand-in of the
# same size and channels, with one line on the error stream.
case_render_noise_stand_in() {
  new_run_folder
  local name=0c7bf5fe9462d5bffbd11126e82908e39be3ce56220d900f633d58fb432e56f5.png
  image_project "$run_dir/noise.json" "void mainImage(out vec4 O, in vec2 U) { float first = texelFetch(iChannel0, ivec2(0), 0).r; bool varies = false; bool grey = true; for (int x = 0; x < 16; ++x) { vec4 t = texelFetch(iChannel0, ivec2(x, 0), 0); varies = varies || t.r != first; grey = grey && t.g == 0.0 && t.b == 0.0; } O = varies && grey && iChannelResolution[0] == vec3(256.0, 256.0, 1.0) ? vec4(0.0, 1.0, 0.0, 1.0) : $failed; }" \
    "$(texture_input 0 "/media/a/$name")"
  render -- --render 2 --size 2x2 --out out noise.json
  rendered
  frame_is lime
  local lines
  lines=$(grep -c 'stand-in' "$run_dir.err" || true)
  [ "$lines" = 1 ] || fail "$lines lines on stand-ins: $(cat "$run_dir.err")"
  grep -qxF "Texture \"$name\" not found: drawing with a generated stand-in for Gray Noise Medium." "$run_dir.err" ||
    fail "message: $(cat "$run_dir.err")"
}

# Blue Noise, missing, is drawn from the picture in Content\Media that stands in for it, texel for
# texel, at the site's size, with the stand-in's line; without that picture it is missing as any
# other media file.
case_render_blue_noise_stand_in() {
  run_dir=$(content_copy)
  local name=cb49c003b454385aa9975733aff4571c62182ccdda480aaba9a8d250014f00ec.png
  image_project "$run_dir/blue.json" "void mainImage(out vec4 O, in vec2 U) { O = iChannelResolution[0] == vec3(1024.0, 1024.0, 1.0) ? texelFetch(iChannel0, ivec2(U), 0) : vec4(1.0, 0.0, 1.0, 1.0); }" \
    "$(texture_input 0 "/media/a/$name" false)"
  render -- --render 1 --size 24x16 --out out blue.json
  rendered
  # Texel row 0 is the picture's top row, shown at the bottom of the frame.
  convert "$run_dir/Content/Media/blue-noise.png" -crop 24x16+0+0 +repage -flip "$session_work/blue.png"
  frame_matches "$session_work/blue.png"
  grep -qxF "Texture \"$name\" not found: drawing with a generated stand-in for Blue Noise." "$run_dir.err" ||
    fail "message: $(cat "$run_dir.err")"

  rm "$run_dir/Content/Media/blue-noise.png"
  rm -rf "$run_dir/out"
  render -- --render 1 --size 24x16 --out out blue.json
  [ "$status" = 1 ] || fail "without the picture: exit code $status: $(cat "$run_dir.err")"
  grep -qF "Cannot find texture \"$name\"" "$run_dir.err" || fail "without the picture: $(cat "$run_dir.err")"
}

# A 2x2x2 volume of four 8-bit channels in FILE: texel i is (30 i, 10, 20, 255), x fastest.
write_volume() {
  {
    printf 'BIN\0\2\0\0\0\2\0\0\0\2\0\0\0\4\0\0\0'
    local i
    for i in 0 1 2 3 4 5 6 7; do
      printf "\\$(printf '%03o' $((30 * i)))\\012\\024\\377"
    done
  } >"$1"
}

# --channel0 to --channel3 with a mainImage file: an image (flipped, so shown upright), the
# keyboard (256x3x1, no key held in a render), a volume and a cube map by its first face, each
# declared by its kind and reporting its size; a shader with
# its own #version declares iChannel2 itself and reads the same picture on it.
case_render_command_line_channels() {
  new_run_folder
  write_picture
  write_volume "$run_dir/volume.bin"
  local face colour=(red lime blue yellow cyan magenta)
  solid "$run_dir/face.png" 2x2 "${colour[0]}"
  for face in 1 2 3 4 5; do
    solid "$run_dir/face_$face.png" 2x2 "${colour[$face]}"
  done
  cat >"$run_dir/channels.frag" <<GLSL
void mainImage(out vec4 O, in vec2 U)
{
    bool sizes = iChannelResolution[0] == vec3(4.0, 2.0, 1.0) && iChannelResolution[1] == vec3(256.0, 3.0, 1.0) &&
        iChannelResolution[2] == vec3(2.0, 2.0, 2.0) && iChannelResolution[3] == vec3(0.0);
    vec4 texel = texelFetch(iChannel2, ivec3(1, 0, 1), 0) * 255.0;
    bool volume = all(lessThan(abs(texel - vec4(150.0, 10.0, 20.0, 255.0)), vec4(0.5)));
    bool cube = texture(iChannel3, vec3(1.0, 0.0, 0.0)) == vec4(1.0, 0.0, 0.0, 1.0) &&
        texture(iChannel3, vec3(0.0, -1.0, 0.0)) == vec4(1.0, 1.0, 0.0, 1.0);
    bool keyboard = textureSize(iChannel1, 0) == ivec2(256, 3) && texelFetch(iChannel1, ivec2(32, 0), 0).r == 0.0;
    O = sizes && volume && cube && keyboard ? texelFetch(iChannel0, ivec2(U), 0) : $failed;
}
GLSL
  render -- --render 1 --size 4x2 --out out --channel0 picture.png --channel1 keyboard --channel2 volume.bin \
    --channel3 cube:face.png channels.frag
  rendered
  frame_matches "$run_dir/picture.png"

  rm -r "$run_dir/out"
  printf '#version 330\nuniform sampler2D iChannel2;\nout vec4 colour;\nvoid main() { colour = texelFetch(iChannel2, ivec2(gl_FragCoord.xy), 0); }\n' \
    >"$run_dir/own.frag"
  render -- --render 1 --size 4x2 --out out --channel2 picture.png own.frag
  rendered
  frame_matches "$run_dir/picture.png"
}

# Bad texture files end the render with exit code 1 and a message naming the file and the reason;
# --channelN with a project is a command-line error, exit code 2. Nothing is written.
case_render_failures() {
  new_run_folder
  printf 'not a picture\n' >"$run_dir/text.png"
  image_project "$run_dir/bad.json" "$first_texel" "$(texture_input 0 text.png)"
  image_project "$run_dir/gone.json" "$first_texel" "$(texture_input 2 'pictures/gone.png')"
  solid "$run_dir/dot.png" 1x1 red
  printf 'void mainImage(out vec4 O, in vec2 U) { O = texture(iChannel1, U); }\n' >"$run_dir/one.frag"
  local code expected arguments
  while IFS='|' read -r code expected arguments; do
    [ -n "$code" ] || continue
    rm -rf "$run_dir/out"
    # shellcheck disable=SC2086
    render -- --render 1 --size 2x2 --out out $arguments
    [ "$status" = "$code" ] || fail "$arguments: exit code $status, expected $code: $(cat "$run_dir.err")"
    head -n 1 "$run_dir.err" | grep -qxF -- "$expected" || fail "$arguments: message: $(cat "$run_dir.err")"
    [ ! -e "$run_dir/out" ] || fail "$arguments: the output folder was made"
  done <<'CASES'
1|Cannot load texture "text.png": it is not an image (PNG, JPEG, BMP or GIF).|bad.json
1|Cannot load texture "pictures\gone.png": it is not there.|gone.json
1|Cannot load texture "gone.png": it is not there.|--channel1 gone.png one.frag
2|--channel0 goes with a fragment shader: the project "bad.json" names what its passes read|--channel0 dot.png bad.json
CASES
}

# At start-up in the window, a texture that does not load is the failure box's message.
case_failure_box() {
  new_run_folder
  image_project "$run_dir/gone.json" "$first_texel" "$(texture_input 0 gone.png)"
  parvane_start "$run_dir" -- gone.json
  expect_box 'Cannot load texture "gone.png": it is not there.'
}

# A texture file saved while the program runs (in a folder of its own, beside the project) is
# loaded again and drawn; a save that does not load keeps the last good texture and says why in
# the title, until a good one is saved.
case_live_save() {
  new_run_folder
  mkdir "$run_dir/pictures"
  solid "$run_dir/pictures/colour.png" 2x2 red
  image_project "$run_dir/live.json" "void mainImage(out vec4 O, in vec2 U) { O = texture(iChannel0, vec2(0.5)); }" \
    "$(texture_input 0 pictures/colour.png)"
  parvane_start "$run_dir" -- live.json
  wait_for_window
  x_window "$title"
  local area="$client"
  wait_for_area "$area" 'r > 0.9 && g < 0.1 && b < 0.1'
  solid "$run_dir/pictures/colour.png" 2x2 lime
  wait_for_area "$area" "$green"
  printf 'not a picture\n' >"$run_dir/pictures/colour.png"
  wait_until 10 "the failure in the title" window_title_is \
    "$title - Cannot load texture \"pictures\\colour.png\": it is not an image (PNG, JPEG, BMP or GIF)."
  # The failure shows over the top of the picture.
  area_is "$(lower_part "$area")" "$green" || fail "the last good texture is gone: $seen"
  solid "$run_dir/pictures/colour.png" 2x2 blue
  wait_until 10 "the window's own title" window_title_is "$title"
  wait_for_area "$area" "$blue"
  grep -qF 'Texture reload failed: Cannot load texture "pictures\colour.png"' "$session_work/parvane.log" ||
    fail "no report on the error stream: $(cat "$session_work/parvane.log")"
  kill "$parvane_pid"
}

# A project saved with a texture that does not load is reported once, even with the error stream
# going into a file in the project's folder, whose every line is a change in a watched folder; other
# files written there change nothing. Once the texture's file is mended, the project is tried
# again, and the reload names the file saved.
case_live_failure_once() {
  new_run_folder
  mkdir "$run_dir/pictures"
  solid "$run_dir/pictures/colour.png" 2x2 red
  local code="void mainImage(out vec4 O, in vec2 U) { O = texture(iChannel0, vec2(0.5)); }"
  image_project "$run_dir/live.json" "$code" "$(texture_input 0 pictures/colour.png)"
  (cd "$run_dir" && exec wine "$PARVANE_EXE" live.json) >"$run_dir/errors.log" 2>&1 &
  parvane_pid=$!
  wait_for_window
  x_window "$title"
  local area="$client"
  wait_for_area "$area" 'r > 0.9 && g < 0.1 && b < 0.1'

  printf 'not a picture\n' >"$run_dir/pictures/broken.png"
  image_project "$run_dir/next.json" "$code" "$(texture_input 0 pictures/broken.png)"
  mv "$run_dir/next.json" "$run_dir/live.json"
  wait_until 10 "a texture failure on the error stream" failures_reported 1
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    printf 'line %s\n' "$i" >>"$run_dir/notes.txt"
    sleep 0.3
  done
  failures_reported 1 || fail "$seen"
  # The failure shows over the top of the picture.
  area_is "$(lower_part "$area")" 'r > 0.9 && g < 0.1 && b < 0.1' || fail "the last good picture is gone: $seen"

  solid "$run_dir/pictures/broken.png" 2x2 blue
  wait_for_area "$area" "$blue"
  wait_until 10 "the window's own title" window_title_is "$title"
  grep -qF 'Shaders reloaded: pictures\broken.png, on the screen at ' "$run_dir/errors.log" ||
    fail "no reload naming the texture: $(cat "$run_dir/errors.log")"
  failures_reported 1 || fail "$seen"
  kill "$parvane_pid"
}

# failures_reported N: the error stream holds N reports of a texture failure.
failures_reported() {
  local count
  count=$(grep -c 'Texture reload failed' "$run_dir/errors.log" || true)
  seen="$count texture failures reported: $(cat "$run_dir/errors.log")"
  [ "$count" = "$1" ]
}

# --channel0 keyboard gives a fragment shader alone the keyboard texture: a key held shows in it.
case_keyboard_channel() {
  new_run_folder
  space_key_shader 0 >"$run_dir/keys.frag"
  space_shows_in_window "$run_dir" -- --channel0 keyboard keys.frag
}

case $session_name in
  render-image) case_render_image ;;
  render-media-folders) case_render_media_folders ;;
  render-noise-stand-in) case_render_noise_stand_in ;;
  render-blue-noise-stand-in) case_render_blue_noise_stand_in ;;
  render-command-line-channels) case_render_command_line_channels ;;
  render-failures) case_render_failures ;;
  failure-box) case_failure_box ;;
  live-save) case_live_save ;;
  live-failure-once) case_live_failure_once ;;
  keyboard-channel) case_keyboard_channel ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
