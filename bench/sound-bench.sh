#!/usr/bin/env bash
# What the sound pass costs, for a plain sine and for a heavy synthesiser (one of this script's
# own, and "sound - acid jam" from the public collection when its folder is given):
#   bench/sound-bench.sh [COLLECTION_EXPORT_FOLDER]    (or PARVANE_BENCH_COLLECTION)
# - launch to first sound in the window: Wine's sound goes into a file (ALSA's file plugin), which
#   is watched for its first sample that is not silence;
# - the whole 180 s: --render 180 --fps 1 with --sound against the same without it;
# - the window's frame rate while blocks render against the same project without its sound pass,
#   alternating in one run (the goal: at least 0.95), with Wine playing into the file and with no
#   audio device: the file sink is not paced, so Wine's audio thread runs without pause and takes
#   CPU time that a device would not (bench/sound-timing-bench.sh measures it on a paced sink),
#   while without a device only the pass's own rows are paid for;
# - --render 600 --sound against --render 600 alone.
# Start-up figures are measured with Mesa's shader cache warm (each program runs once before).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" sound 5 3
collection=${1:-${PARVANE_BENCH_COLLECTION:-}}
exe=$build/demo/Parvane.exe
mkdir -p "$work/home" "$work/no-device"
cat >"$work/home/.asoundrc" <<ALSA
pcm.!default { type plug slave { pcm "capture_file" format S16_LE } }
pcm.capture_file { type file slave.pcm "null" file "$work/capture.wav" format "wav" }
ALSA

image='"code": "void mainImage(out vec4 c, in vec2 p) { vec2 uv = p / iResolution.xy; c = vec4(uv, 0.5 + 0.5 * sin(iTime), 1.0); }"'
# project NAME MAINSOUND: NAME.json with the sound pass and NAME-quiet.json without it.
project() {
  printf '{"renderpass": [{"type": "image", %s}, {"type": "sound", "code": "%s"}]}\n' "$image" "$2" >"$work/$1.json"
  printf '{"renderpass": [{"type": "image", %s}]}\n' "$image" >"$work/$1-quiet.json"
}
project sine 'vec2 mainSound(int samp, float time) { return vec2(0.5 * sin(6.2831853 * 440.0 * time)); }'
project heavy 'vec2 mainSound(int samp, float time) { vec2 s = vec2(0.0); for (int i = 1; i <= 300; i++) { float f = 55.0 * float(i); s += vec2(sin(6.2831853 * f * time), sin(6.2831853 * f * 1.003 * time)) / float(i); } return 0.1 * s; }'
projects=(sine heavy)
if [ -n "$collection" ] && [ -f "$collection/ldfSW2_efdc1d2a.json" ]; then
  python3 - "$collection/ldfSW2_efdc1d2a.json" "$work" <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
json.dump(project, open(sys.argv[2] + "/acid.json", "w"))
project["renderpass"] = [p for p in project["renderpass"] if p["type"] != "sound"]
json.dump(project, open(sys.argv[2] + "/acid-quiet.json", "w"))
PY
  projects+=(acid)
fi

clock() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(clock)" 'BEGIN { printf "%.3f", b - a }'; }

# first_sound NAME: seconds from launch to the first sample that is not silence in the capture.
first_sound() {
  rm -f "$work/capture.wav"
  local start pid
  start=$(clock)
  (cd "$work" && HOME="$work/home" exec wine "$exe" "$1.json") >/dev/null 2>&1 </dev/null &
  pid=$!
  python3 - "$work/capture.wav" <<'PY'
import os, sys, time
deadline = time.time() + 60
while time.time() < deadline:
    if os.path.exists(sys.argv[1]):
        data = open(sys.argv[1], "rb").read()[44:]
        if any(data):
            sys.exit(0)
    time.sleep(0.01)
sys.exit(1)
PY
  elapsed "$start"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# timed ARGUMENT...: seconds that Parvane.exe takes with the arguments.
timed() {
  local start
  start=$(clock)
  (cd "$work" && rm -rf out && wine "$exe" "$@" >/dev/null 2>&1 </dev/null)
  elapsed "$start"
}

# rate PROJECT [HOME]: frames a second in the window, Wine's sound into the file unless HOME is
# the one without a device.
rate() {
  (cd "$work" && HOME="${2:-$work/home}" wine "$build/bench/FrameRateDemo.exe" "$seconds" "$1") </dev/null 2>/dev/null
}

for name in "${projects[@]}"; do
  media=()
  [ "$name" != acid ] || media=(--media "$collection/../textures")
  timed "${media[@]}" --render 1 --size 8x8 --out out --sound warm.wav "$name.json" >/dev/null
  firsts=()
  for round in $(seq "$rounds"); do
    firsts+=("$(first_sound "$name")")
  done
  echo "$name: launch to first sound in the window: median $(printf '%s\n' "${firsts[@]}" | median) s of $rounds (${firsts[*]})"

  with=$(timed "${media[@]}" --render 180 --fps 1 --size 8x8 --out out --sound whole.wav "$name.json")
  without=$(timed "${media[@]}" --render 180 --fps 1 --size 8x8 --out out "$name.json")
  echo "$name: the whole 180 s: --render 180 --fps 1 with --sound $with s, without $without s: $(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2f", a - b }') s for every block"

  ratios=()
  alone=()
  for round in $(seq "$rounds"); do
    sounding=$(rate "$name.json")
    deviceless=$(rate "$name.json" "$work/no-device")
    quiet=$(rate "$name-quiet.json")
    ratios+=("$(awk -v a="${sounding%% *}" -v b="${quiet%% *}" 'BEGIN { printf "%.4f", a / b }')")
    alone+=("$(awk -v a="${deviceless%% *}" -v b="${quiet%% *}" 'BEGIN { printf "%.4f", a / b }')")
    echo "  round $round: with its sound pass $sounding; with no device $deviceless; without $quiet"
  done
  echo "$name: frame rate while blocks render against without sound: median $(printf '%s\n' "${ratios[@]}" | median) of $rounds into the file sink, $(printf '%s\n' "${alone[@]}" | median) with no device (goal: at least 0.95)"

  with=$(timed "${media[@]}" --render 600 --size 640x360 --out out --sound render.wav "$name.json")
  without=$(timed "${media[@]}" --render 600 --size 640x360 --out out "$name.json")
  echo "$name: --render 600 at 640x360: with --sound $with s, alone $without s, ratio $(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.3f", a / b }')"
done
