#!/usr/bin/env bash
# How close --render comes to the bound of drawing and reading alone: `--render FRAMES --size
# 640x360 --out -` of a light shader against a loop that draws the same shader through the pass
# chain into a single-sampled target and reads each frame back with one glReadPixels
# (ReadPixelsLoop), alternating, PARVANE_BENCH_ROUNDS rounds (default 7) of PARVANE_BENCH_FRAMES
# frames (default 600). The frames go to a file, and through a pipe into a reader that discards
# them (a pipe's transfer under Wine has a bound of its own, which the third figure shows: the
# same pipe with a reader that makes the pipe's buffer 1 MiB). Prints each round and the median
# ratios of the frame rates; the goal is at least 0.95.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" render 7
frames=${PARVANE_BENCH_FRAMES:-600}

cp -r "$build/demo/Content" "$work/"
cat >"$work/light.frag" <<'GLSL'
void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 uv = fragCoord / iResolution.xy;
    fragColor = vec4(uv, 0.5 + 0.5 * sin(iTime + uv.x * 6.0), 1.0);
}
GLSL

: >"$work/file.ratios"
: >"$work/pipe.ratios"
: >"$work/large.ratios"

render() {
  (cd "$work" && wine "$build/demo/Parvane.exe" --render "$frames" --size 640x360 --out - light.frag) </dev/null
}

# A reader that makes its pipe's buffer as large as Linux lets anyone (F_SETPIPE_SZ, 1 MiB).
large_pipe_reader() {
  python3 -c 'import fcntl, sys
fcntl.fcntl(0, 1031, 1 << 20)
while sys.stdin.buffer.raw.read(1 << 20): pass'
}

for ((round = 1; round <= rounds; round++)); do
  loop=$(cd "$work" && wine "$build/bench/ReadPixelsLoop.exe" light.frag 640 360 "$frames" </dev/null 2>/dev/null) || loop=""
  render 2>"$work/file.err" >"$work/frames.raw" || true
  rm -f "$work/frames.raw"
  render 2>"$work/pipe.err" | cat >/dev/null || true
  render 2>"$work/large.err" | large_pipe_reader || true
  file=$(rendered_rate "$work/file.err")
  pipe=$(rendered_rate "$work/pipe.err")
  large=$(rendered_rate "$work/large.err")
  if [ -z "$loop" ] || [ -z "$file" ] || [ -z "$pipe" ] || [ -z "$large" ]; then
    echo "round $round failed: $(tail -n 1 "$work/file.err") / $(tail -n 1 "$work/pipe.err")"
    continue
  fi
  for kind in file pipe large; do
    awk -v a="${!kind}" -v b="$loop" 'BEGIN { printf "%.3f\n", a / b }' >>"$work/$kind.ratios"
  done
  echo "round $round: glReadPixels loop $loop frames/s; --render --out - into a file $file, into a pipe $pipe, into a 1 MiB pipe $large"
done
echo "--render --out - at 640x360 against draw and glReadPixels, median of $(wc -l <"$work/file.ratios") rounds:" \
  "into a file $(median <"$work/file.ratios") (goal: at least 0.95);" \
  "into a pipe $(median <"$work/pipe.ratios"); into a 1 MiB pipe $(median <"$work/large.ratios")"
