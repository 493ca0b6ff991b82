#!/usr/bin/env bash
# What four 1024x1024 textures cost a project (two PNG and two JPEG files, mipmapped, as a project's
# inputs without a sampler are read), against the same project reading four empty channels,
# alternating in one run on a virtual display:
# - start-up: the time from the process's creation to its first frame, finished by the driver;
#   prints each pair and the median difference; the goal is at most 150 ms more. The driver makes
#   the mipmaps (glGenerateMipmap), and Mesa's llvmpipe builds its code for that at the first
#   call, a cost that drivers of graphics hardware do not have: the same four textures read
#   linearly, without mipmaps, against the mipmapped ones show what the mipmaps take;
# - a frame: the frame rate of a shader sampling all four in every pixel, as milliseconds a frame;
#   prints each pair and the median difference.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" textures 9 1.5
# Pictures of smooth colour, as photographs compress, each its own, of 8 bits a channel.
for n in 0 1 2 3; do
  extension=png
  [ $((n % 2)) = 0 ] || extension=jpg
  convert -size 1024x1024 -seed $((n + 1)) plasma:fractal -depth 8 "$work/picture$n.$extension"
done

# project FILE INPUTS: one Image pass sampling its four channels in every pixel.
project() {
  cat >"$work/$1" <<JSON
{"ver": "0.1", "renderpass": [{"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}],
  "inputs": [$2],
  "code": "void mainImage(out vec4 O, in vec2 U) { vec2 uv = U / iResolution.xy + 0.01 * iTime; O = (texture(iChannel0, uv) + texture(iChannel1, uv * 1.3) + texture(iChannel2, uv * 0.7) + texture(iChannel3, -uv)) * 0.25; }"}]}
JSON
}
inputs=""
linear_inputs=""
for n in 0 1 2 3; do
  extension=png
  [ $((n % 2)) = 0 ] || extension=jpg
  input="{\"id\": \"$n\", \"channel\": $n, \"type\": \"texture\", \"filepath\": \"picture$n.$extension\""
  inputs+="${inputs:+, }$input}"
  linear_inputs+="${linear_inputs:+, }$input, \"sampler\": {\"filter\": \"linear\", \"wrap\": \"repeat\", \"vflip\": \"true\"}}"
done
project textures.json "$inputs"
project linear.json "$linear_inputs"
project empty.json ""

start_up() {
  (cd "$work" && wine "$build/bench/StartUpDemo.exe" "$1") </dev/null
}

rate() {
  (cd "$work" && wine "$build/bench/FrameRateDemo.exe" "$seconds" "$1") </dev/null
}

# Wine's first start in an environment sets it up, which no later start repeats.
start_up empty.json >/dev/null
pairs start-up start_up 'a - b' textures.json empty.json
echo "start-up: four 1024x1024 textures add $pairs_median ms from launch to the first frame, median of $rounds (goal: at most 150 ms)"
pairs start-up start_up 'a - b' textures.json linear.json
echo "start-up: the driver's mipmaps of the four take $pairs_median ms of it, median of $rounds (llvmpipe's first glGenerateMipmap included)"
pairs frame rate '1000 / a - 1000 / b' textures.json empty.json
echo "frame: four textures cost $pairs_median ms more a frame at 640x360, median of $rounds"
