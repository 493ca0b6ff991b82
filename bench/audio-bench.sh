#!/usr/bin/env bash
# What sound inputs cost, alternating in one run on a virtual display:
# - a frame: four music inputs (four tracks, each analysed and uploaded every frame) against the
#   same shader reading no input, as milliseconds a frame (the goal: at most 0.5 ms more); and the
#   four analyses alone, timed outside the program, in microseconds a frame;
# - start-up: a project with a 10-minute MP3 against the same project without it, from the
#   process's creation to its first frame (the goal: at most 100 ms more).
#   audio-bench.sh [FOLDER]   FOLDER of MP3 files to use as the four tracks (the collection's
#                             media); without it, ffmpeg makes them
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" audio 9 1.5
folder=${1:-${PARVANE_BENCH_MUSIC:-}}
tracks=()
if [ -n "$folder" ]; then
  for file in "$folder"/*.mp3; do
    [ ${#tracks[@]} -lt 4 ] || break
    cp "$file" "$work/track${#tracks[@]}.mp3"
    tracks+=("track${#tracks[@]}.mp3")
  done
fi
while [ ${#tracks[@]} -lt 4 ]; do
  n=${#tracks[@]}
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=$((220 * (n + 1))):duration=30" -ac 2 -c:a libmp3lame -b:a 128k \
    "$work/track$n.mp3"
  tracks+=("track$n.mp3")
done
ffmpeg -loglevel error -y -f lavfi -i "anoisesrc=d=600:c=pink:a=0.2" -ac 2 -c:a libmp3lame -b:a 128k "$work/long.mp3"

# project FILE INPUTS: one Image pass that draws a gradient and reads nothing of its inputs, so
# that the difference is the inputs' own work.
project() {
  cat >"$work/$1" <<JSON
{"ver": "0.1", "renderpass": [{"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}],
  "inputs": [$2],
  "code": "void mainImage(out vec4 O, in vec2 U) { O = vec4(U / iResolution.xy, 0.5 + 0.5 * sin(iTime), 1.0); }"}]}
JSON
}
inputs=""
for n in 0 1 2 3; do
  inputs+="${inputs:+, }{\"id\": \"$n\", \"channel\": $n, \"type\": \"music\", \"filepath\": \"${tracks[$n]}\"}"
done
project four.json "$inputs"
project long.json '{"id": "0", "channel": 0, "type": "music", "filepath": "long.mp3"}'
project none.json ""

start_up() {
  (cd "$work" && wine "$build/bench/StartUpDemo.exe" "$1") </dev/null 2>/dev/null
}

rate() {
  (cd "$work" && wine "$build/bench/FrameRateDemo.exe" "$seconds" "$1") </dev/null 2>/dev/null
}

echo "four analyses alone: $(wine "$build/bench/AudioAnalysisBench.exe" 2>/dev/null) microseconds a frame"
# Wine's first start in an environment sets it up, which no later start repeats.
start_up none.json >/dev/null
pairs frame rate '1000 / a - 1000 / b' four.json none.json
echo "frame: four music inputs cost $pairs_median ms more a frame at 640x360, median of $rounds (goal: at most 0.5 ms)"
pairs start-up start_up 'a - b' long.json none.json
echo "start-up: a 10-minute MP3 adds $pairs_median ms from launch to the first frame, median of $rounds (goal: at most 100 ms)"
