#!/usr/bin/env bash
# What a 1280x720 video at 30 pictures a second costs a fragment shader that shows it (a .webm of
# VP8 and an .mp4 of H.264, 10 s each), against the same shader reading an empty channel,
# alternating in one run on a virtual display:
# - a frame: the frame rate in the window, 640x360 on the 1280x720 screen, as a ratio to the empty
#   channel's; the goal is at least 0.95. The same for a video of one picture in 10 s (the
#   texture sampled alone, without decoding or uploads) tells what reading a 1280x720 texture
#   costs by itself;
# - the CPU: the process's CPU time (every thread: decoding, uploading, drawing) for rendering
#   300 frames at 30 per second into a 64x36 raw stream, against the same without the video, per
#   second of video played;
# - start-up: the time from the process's creation to its first frame, finished by the driver.
# Prints each pair and the medians.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" video 5 3
frames=300
ffmpeg -v error -f lavfi -i "testsrc2=s=1280x720:r=30:d=10" -c:v libvpx -b:v 3M -deadline realtime -cpu-used 8 \
  "$work/clip.webm"
ffmpeg -v error -f lavfi -i "testsrc2=s=1280x720:r=30:d=10" -c:v libx264 -preset veryfast -b:v 3M -pix_fmt yuv420p \
  "$work/clip.mp4"
ffmpeg -v error -f lavfi -i "testsrc2=s=1280x720:r=1/10:d=10" -c:v libvpx -b:v 3M "$work/still.webm"
printf 'void mainImage(out vec4 O, in vec2 U) { O = texture(iChannel0, U / iResolution.xy); }\n' >"$work/show.frag"

# With a video file as the argument, the shader shows it; with "none", channel 0 is empty.
channel() {
  [ "$1" = none ] || printf -- '--channel0 %s' "$1"
}

rate() {
  # shellcheck disable=SC2046
  (cd "$work" && wine "$build/bench/FrameRateDemo.exe" "$seconds" $(channel "$1") show.frag) </dev/null
}

start_up() {
  # shellcheck disable=SC2046
  (cd "$work" && wine "$build/bench/StartUpDemo.exe" $(channel "$1") show.frag) </dev/null
}

# The seconds of CPU time, user and system, that rendering the frames takes.
cpu() {
  local times="$work/times"
  # shellcheck disable=SC2046
  (cd "$work" && /usr/bin/time -f '%U %S' -o "$times" wine "$build/demo/Parvane.exe" --render "$frames" \
    --size 64x36 --fps 30 --out - $(channel "$1") show.frag </dev/null 2>/dev/null | cat >/dev/null)
  awk '{ printf "%.2f s", $1 + $2 }' "$times"
}

# Wine's first start in an environment sets it up, which no later start repeats; each decoder's
# first start loads GStreamer's plugins.
start_up none >/dev/null
start_up still.webm >/dev/null
pairs frame rate 'a / b' still.webm none
echo "frame: still.webm, one picture in 10 s, at 640x360 draws $pairs_median of the empty channel's frame rate, median of $rounds"
for file in clip.webm clip.mp4; do
  start_up "$file" >/dev/null
  pairs frame rate 'a / b' "$file" none
  echo "frame: $file at 640x360 draws $pairs_median of the empty channel's frame rate, median of $rounds (goal: at least 0.95)"
  pairs cpu cpu "(a - b) / ($frames / 30)" "$file" none
  echo "cpu: a second of $file costs $pairs_median s of CPU time, median of $rounds"
  pairs start-up start_up 'a - b' "$file" none
  echo "start-up: $file adds $pairs_median ms from launch to the first frame, median of $rounds"
done
