#!/usr/bin/env bash
# End-to-end tests of video and webcam channels: videos made by ffmpeg here (a colour for each
# picture, a known size), played by projects and by --channelN into --render's PNG files and into
# the window; the .mp4 that stands in for a .webm or .ogv; bad files; and no camera.
#   video-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

title="OpenGL 3 - Parvane"

rendered() {
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
}

# counter_video FILE PICTURES [FFMPEG OUTPUT OPTION...]: a 32x16 video of PICTURES pictures at 10
# per second, picture k all of the colour (20 + 6k, 235 - 6k, 128), up to 36 pictures.
counter_video() {
  local file=$1 pictures=$2
  shift 2
  ffmpeg -v error -y -f lavfi \
    -i "color=c=black:s=32x16:r=10:d=$((pictures / 10)).$((pictures % 10)),format=rgb24,geq=r='20+6*N':g='235-6*N':b=128" \
    "$@" "$file"
}

webm() { counter_video "$1" "$2" -c:v libvpx -crf 4 -b:v 1M; }
mp4() { counter_video "$1" "$2" -c:v libx264 -bf 0 -crf 4 -pix_fmt yuv420p; }

# pixel FILE X Y: the pixel's red, green and blue, from 0 to 255, with rows from the top.
pixel() {
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] %[fx:round(255*p{$2,$3}.b)]" info:
}

# picture_index R G: the counter picture of that colour, or "none" when it is no such colour.
picture_index() {
  local k=$(((($1 - 20) * 10 + 30) / 60))
  local dr=$(($1 - 20 - 6 * k)) dg=$(($2 - 235 + 6 * k))
  if [ "$k" -ge 0 ] && [ "${dr#-}" -le 2 ] && [ "${dg#-}" -le 2 ]; then echo "$k"; else echo none; fi
}

# frame_picture N: the counter picture that frame N of the render in out\ shows in its middle.
frame_picture() {
  local r g b
  read -r r g b <<<"$(pixel "$run_dir/out/frame-$(printf %05d "$1").png" 16 8)"
  picture_index "$r" "$g"
}

# The video in the picture, texel for pixel, but for the bottom row: (iChannelTime[0] in hundredths
# of a second, iChannelResolution[0].x, .y) in its first pixel, and in its second the smallest
# mipmap of channel 1 (the same video read with mipmaps).
counter_shader='void mainImage(out vec4 O, in vec2 U) { O = texelFetch(iChannel0, ivec2(U), 0); if (U.y < 1.0) O = U.x < 1.0 ? vec4(floor(iChannelTime[0] * 100.0 + 0.5), iChannelResolution[0].xy, 255.0) / 255.0 : textureLod(iChannel1, vec2(0.5), 10.0); }'

# video_input CHANNEL SOURCE FILTER VFLIP
video_input() {
  printf '{"id": "4%s", "channel": %s, "type": "video", "filepath": "%s", "sampler": {"filter": "%s", "wrap": "clamp", "vflip": "%s", "srgb": "false", "internal": "byte"}}' \
    "$1" "$1" "$2" "$3" "$4"
}

# check_counter_frames: the render in out\, at 20 frames a second of a 2 s video of 20 pictures,
# shows picture n / 2 of the loop at frame n, with the play position and size in the bottom row.
check_counter_frames() {
  local n expected seen
  for n in $(seq 0 49); do
    expected=$(((n / 2) % 20))
    seen=$(frame_picture "$n")
    [ "$seen" = "$expected" ] || fail "$1: frame $n shows picture $seen, not $expected"
  done
  local time
  for n in 0 7 39 40 45; do
    time=$(((n * 5) % 200))
    seen=$(pixel "$run_dir/out/frame-$(printf %05d "$n").png" 0 15)
    [ "$seen" = "$time 32 16" ] || fail "$1: frame $n: iChannelTime and iChannelResolution read $seen, not $time 32 16"
  done
  # Mipmaps made again for each picture: the smallest level is the picture's colour.
  local r g b
  for n in 0 30; do
    read -r r g b <<<"$(pixel "$run_dir/out/frame-$(printf %05d "$n").png" 1 15)"
    seen=$(picture_index "$r" "$g")
    [ "$seen" = "$(((n / 2) % 20))" ] || fail "$1: frame $n: the mipmaps show picture $seen ($r $g $b)"
  done
}

# Frame n of --render shows the picture for n x D/N seconds, modulo the video's length, from a
# .webm and from an .mp4 (H.264); the same command writes the same files.
case_render_pictures() {
  new_run_folder
  webm "$run_dir/count.webm" 20
  mp4 "$run_dir/count.mp4" 20
  local file
  for file in count.webm count.mp4; do
    image_project "$run_dir/play.json" "$counter_shader" "$(video_input 0 "$file" nearest true)" \
      "$(video_input 1 "$file" mipmap true)"
    rm -rf "$run_dir/out"
    render -- --render 50 --size 32x16 --fps 20 --out out play.json
    rendered
    check_counter_frames "$file"
  done
  mv "$run_dir/out" "$run_dir/first"
  render -- --render 50 --size 32x16 --fps 20 --out out play.json
  rendered
  diff -r "$run_dir/first" "$run_dir/out" >/dev/null || fail "a second render wrote other frames"
}

# A 16x16 video, red above and blue below. With vflip its bottom row is texel row 0, so texels
# drawn at their own pixels show it upright; without, upside down. --channelN flips it.
case_render_vflip() {
  new_run_folder
  ffmpeg -v error -y -f lavfi -i "color=c=red:s=16x16:r=10:d=1,drawbox=y=8:w=16:h=8:c=blue:t=fill" \
    -c:v libvpx -crf 4 -b:v 1M "$run_dir/updown.webm"
  image_project "$run_dir/flip.json" "void mainImage(out vec4 O, in vec2 U) { ivec2 p = ivec2(U); O = p.x < 16 ? texelFetch(iChannel0, p, 0) : texelFetch(iChannel1, p - ivec2(16, 0), 0); }" \
    "$(video_input 0 updown.webm nearest true)" "$(video_input 1 updown.webm nearest false)"
  render -- --render 1 --size 32x16 --out out flip.json
  rendered
  local x y expected seen
  while read -r x y expected; do
    seen=$(pixel "$run_dir/out/frame-00000.png" "$x" "$y")
    colour_near "$seen" "$expected" || fail "flip.json: pixel ($x, $y) is $seen, not about $expected"
  done <<'PIXELS'
8 2 255 0 0
8 13 0 0 255
24 2 0 0 255
24 13 255 0 0
PIXELS

  rm -r "$run_dir/out"
  printf 'void mainImage(out vec4 O, in vec2 U) { O = texelFetch(iChannel2, ivec2(U), 0); }\n' >"$run_dir/one.frag"
  render -- --render 1 --size 16x16 --out out --channel2 updown.webm one.frag
  rendered
  colour_near "$(pixel "$run_dir/out/frame-00000.png" 8 2)" "255 0 0" &&
    colour_near "$(pixel "$run_dir/out/frame-00000.png" 8 13)" "0 0 255" ||
    fail "--channel2 updown.webm is not upright"
}

# colour_near "R G B" "R G B": within 8 of each other in each component.
colour_near() {
  local a b i
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    [ "${d#-}" -le 8 ] || return 1
  done
}

# A .webm or .ogv that is missing or cannot be played is replaced by the .mp4 of the same name,
# looked up in the same folders; found in no form, the message names every name and folder.
case_render_fallback() {
  new_run_folder
  mkdir -p "$run_dir/extra" "$run_dir/media" "$run_dir/Content/Media"
  mp4 "$run_dir/media/clip.mp4" 20
  mp4 "$run_dir/Content/Media/film.mp4" 20
  printf 'not a video\n' >"$run_dir/media/film.ogv"
  local source
  for source in /media/a/clip.webm /media/a/film.ogv; do
    image_project "$run_dir/play.json" "$counter_shader" "$(video_input 0 "$source" nearest true)"
    rm -rf "$run_dir/out"
    render -- --render 11 --size 32x16 --fps 10 --out out --media extra play.json
    rendered
    [ "$(frame_picture 0) $(frame_picture 10)" = "0 10" ] ||
      fail "$source: frames 0 and 10 show pictures $(frame_picture 0) and $(frame_picture 10)"
  done
  image_project "$run_dir/play.json" "$counter_shader" "$(video_input 0 /media/a/gone.webm nearest true)"
  rm -rf "$run_dir/out"
  render -- --render 1 --size 32x16 --out out --media extra play.json
  local folder="Z:${run_dir//\//\\}" folders
  folders="\"$folder\\extra\\\", \"$folder\\media\\\" and \"$folder\\Content\\Media\\\""
  refused_with "Cannot load video \"/media/a/gone.webm\" (Image, iChannel0): \"gone.webm\" is in none of $folders; \"gone.mp4\" is in none of $folders."
}

# Videos named in other scripts than Latin play as others do, given on the command line and
# found as media (the .mp4 for a .webm named).
case_render_non_latin_names() {
  # Wine takes the command line and the file names from the Unix side in the locale's encoding.
  export LC_ALL=C.UTF-8
  new_run_folder
  mkdir "$run_dir/видео 映像"
  webm "$run_dir/счётчик 计数.webm" 20
  mp4 "$run_dir/видео 映像/фильм片.mp4" 20
  printf '%s\n' "$counter_shader" >"$run_dir/counter.frag"
  render -- --render 11 --size 32x16 --fps 10 --out out --channel0 "счётчик 计数.webm" counter.frag
  rendered
  [ "$(frame_picture 0) $(frame_picture 10)" = "0 10" ] ||
    fail "--channel0: frames 0 and 10 show pictures $(frame_picture 0) and $(frame_picture 10)"
  image_project "$run_dir/play.json" "$counter_shader" "$(video_input 0 /media/a/фильм片.webm nearest true)"
  rm -r "$run_dir/out"
  render -- --render 11 --size 32x16 --fps 10 --out out --media "видео 映像" play.json
  rendered
  [ "$(frame_picture 0) $(frame_picture 10)" = "0 10" ] ||
    fail "media: frames 0 and 10 show pictures $(frame_picture 0) and $(frame_picture 10)"
}

# Files that cannot be played end the render with exit code 1 and a message naming the file and
# the reason, before anything is written; what plays only in part keeps its last picture.
case_render_bad_input() {
  new_run_folder
  printf 'not a video\n' >"$run_dir/text.mp4"
  ffmpeg -v error -y -f lavfi -i "sine=d=1" -c:a libvorbis "$run_dir/sound.webm"
  ffmpeg -v error -y -f lavfi -i "color=c=red:s=32x16:r=10:d=1" -frames:v 0 -c:v libvpx "$run_dir/empty.webm"
  # Wider than any driver here allows (Motion JPEG has room for it).
  ffmpeg -v error -y -f lavfi -i "color=c=red:s=16400x16:r=10:d=0.2" -c:v mjpeg -pix_fmt yuvj420p "$run_dir/wide.avi"
  mkdir "$run_dir/folder.mp4"
  printf 'void mainImage(out vec4 O, in vec2 U) { O = texture(iChannel0, U); }\n' >"$run_dir/one.frag"
  local file expected
  while IFS='|' read -r file expected; do
    rm -rf "$run_dir/out"
    render -- --render 1 --size 2x2 --out out --channel0 "$file" one.frag
    [ "$status" = 1 ] || fail "$file: exit code $status, expected 1: $(cat "$run_dir.err")"
    head -n 1 "$run_dir.err" | grep -qF -- "$expected" || fail "$file: message: $(cat "$run_dir.err")"
    [ ! -e "$run_dir/out" ] || fail "$file: the output folder was made"
  done <<'CASES'
text.mp4|Cannot load video "text.mp4" (Image, iChannel0): "text.mp4" is not a video that Windows can play (0x
sound.webm|Cannot load video "sound.webm" (Image, iChannel0): "sound.webm" has no video stream; "sound.mp4" is not there.
empty.webm|Cannot load video "empty.webm" (Image, iChannel0): "empty.webm" 
wide.avi|Cannot load video "wide.avi" (Image, iChannel0): "wide.avi" is 16400x16, larger than the driver allows (
gone.mp4|Cannot load video "gone.mp4" (Image, iChannel0): "gone.mp4" is not there.
folder.mp4|Cannot load video "folder.mp4" (Image, iChannel0): "folder.mp4" is not a file.
CASES

  # Cut in the middle, a video plays what is left of it and keeps its last picture until it loops.
  webm "$run_dir/whole.webm" 20
  head -c "$(($(stat -c %s "$run_dir/whole.webm") / 2))" "$run_dir/whole.webm" >"$run_dir/cut.webm"
  image_project "$run_dir/cut.json" "$counter_shader" "$(video_input 0 cut.webm nearest true)"
  rm -rf "$run_dir/out"
  render -- --render 30 --size 32x16 --fps 10 --out out cut.json
  rendered
  local n seen last=0
  for n in 0 5 19 20 25; do
    seen=$(frame_picture "$n")
    [ "$seen" != none ] || fail "cut.webm: frame $n shows no picture of the video"
    if [ "$n" -lt 20 ]; then
      [ "$seen" -ge "$last" ] || fail "cut.webm: frame $n shows picture $seen after $last"
      last=$seen
    fi
  done
  [ "$(frame_picture 20)" = 0 ] || fail "cut.webm: frame 20 shows picture $(frame_picture 20), not the first again"

  # Ten hours of video, decoded as it plays: at 1 s a frame, a picture a minute (16x16).
  ffmpeg -v error -y -f lavfi -i "color=c=black:s=16x16:r=1/60:d=36000,format=rgb24,geq=r='20+6*mod(N,30)':g=128:b=128" \
    -c:v libvpx -b:v 10k "$run_dir/long.webm"
  image_project "$run_dir/long.json" "void mainImage(out vec4 O, in vec2 U) { O = vec4(floor(iChannelTime[0] + 0.5), iChannelResolution[0].xy, 255.0) / 255.0; }" \
    "$(video_input 0 long.webm nearest true)"
  rm -rf "$run_dir/out"
  render -- --render 4 --size 2x2 --fps 1 --out out long.json
  rendered
  seen=$(pixel "$run_dir/out/frame-00003.png" 0 0)
  [ "$seen" = "3 16 16" ] || fail "long.webm: frame 3 reads $seen, not 3 16 16"
}

# picture_in_window: the counter picture in the middle of the window's client area, in shown.
picture_in_window() {
  local left top width height shot="$session_work/screen.png" r g b
  read -r left top width height <<<"$client"
  screenshot "$shot"
  read -r r g b <<<"$(pixel "$shot" $((left + width / 2)) $((top + height / 2)))"
  shown=$(picture_index "$r" "$g")
  seen="picture $shown"
}

picture_from() {
  picture_in_window
  [ "$shown" != none ] && [ "$shown" -ge "$1" ]
}

picture_is() {
  picture_in_window
  [ "$shown" = "$1" ]
}

# stays_still WHAT: the picture does not change for a second.
stays_still() {
  picture_in_window
  local before=$shown
  sleep 1
  picture_in_window
  [ "$shown" = "$before" ] || fail "$1: the video went on from picture $before to $shown"
}

# In the window the video follows program time: Space pauses it, Backspace rewinds it to its first
# picture, and with --pause-inactive it stands still while the window is inactive.
case_window_pause_restart() {
  new_run_folder
  webm "$run_dir/count.webm" 36
  printf 'void mainImage(out vec4 O, in vec2 U) { O = texture(iChannel0, U / iResolution.xy); }\n' >"$run_dir/play.frag"
  parvane_start "$run_dir" -- --pause-inactive --channel0 count.webm play.frag
  wait_for_window
  activate_parvane
  wait_until 10 "picture 5 or later" picture_from 5
  hold_keys space
  stays_still "paused"
  hold_keys BackSpace
  wait_until 10 "the first picture after the restart" picture_is 0
  stays_still "paused after the restart"
  hold_keys space
  wait_until 10 "picture 5 or later after resuming" picture_from 5
  activate_other_window
  sleep 0.3
  stays_still "inactive"
  activate_parvane
  hold_keys Escape
  expect_exit_code 0
}

# Without a camera a webcam channel reads as empty, with one line; --render never opens it.
case_no_camera() {
  new_run_folder
  printf 'void mainImage(out vec4 O, in vec2 U) { O = texture(iChannel0, vec2(0.5)) == vec4(0.0, 0.0, 0.0, 1.0) && iChannelResolution[0] == vec3(0.0) && iChannelTime[0] == 0.0 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0); }\n' \
    >"$run_dir/camera.frag"
  parvane_start "$run_dir" -- --channel0 webcam camera.frag
  wait_for_window
  wait_for_area "$client" "$green"
  hold_keys Escape
  expect_exit_code 0
  local line='Image, iChannel0: the camera is not there; the webcam channel reads as empty.'
  [ "$(grep -cxF "$line" "$session_work/parvane.log")" = 1 ] || fail "no single line on the camera: $(cat "$session_work/parvane.log")"

  render -- --render 1 --size 2x2 --out out --channel0 webcam camera.frag
  rendered
  [ "$(pixel "$run_dir/out/frame-00000.png" 0 0)" = "0 255 0" ] || fail "the webcam channel is not empty in a render"
  grep -qxF 'Image, iChannel0: the camera is not opened while frames are rendered to files; the webcam channel reads as empty.' \
    "$run_dir.err" || fail "message: $(cat "$run_dir.err")"
}

case $session_name in
  render-pictures) case_render_pictures ;;
  render-vflip) case_render_vflip ;;
  render-fallback) case_render_fallback ;;
  render-bad-input) case_render_bad_input ;;
  render-non-latin-names) case_render_non_latin_names ;;
  window-pause-restart) case_window_pause_restart ;;
  no-camera) case_no_camera ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
