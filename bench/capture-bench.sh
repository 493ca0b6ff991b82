#!/usr/bin/env bash
# What capture costs, with the program's own shader:
# - the frame in which a screenshot is taken (the F12 read-back) against the median frame, and
#   the read-back alone, in the window on a 1280x720 virtual display; the goal is that the
#   screenshot frame is at most the read-back longer than the median frame (no encoding in it);
# - --render's frames per second at 1920x1080, files written, against the frame rate of the same
#   shader in full screen on a 1920x1080 virtual display; the goal is at least two thirds of it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PARVANE_BENCH_BUILD:-$top/build}
. "$top/tools/wine-env.sh"
seconds=${PARVANE_BENCH_SECONDS:-4}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo/Content" "$work/"

wine_env_up "$build/wine-bench" 1280x720 capture
read -r plain shot readback count < <(cd "$work" && wine "$build/bench/ScreenshotFrameDemo.exe" "$seconds" 2>/dev/null </dev/null)
excess=$(awk -v a="$shot" -v b="$plain" 'BEGIN { printf "%.3f", a - b }')
echo "F12: median frame $plain ms; frame with a screenshot $shot ms (median of $count); read-back alone $readback ms"
echo "F12: the screenshot frame is $excess ms longer than the median frame (goal: at most the read-back, $readback ms)"

wine_env_up "$build/wine-bench" 1920x1080 capture-1920x1080
full=$(cd "$work" && wine "$build/bench/FrameRateDemo.exe" "$seconds" --full-screen </dev/null)
full=${full%% *}
frames=$(awk -v r="$full" -v s="$seconds" 'BEGIN { n = int(r * s); print n < 30 ? 30 : n }')
(cd "$work" && wine "$build/demo/Parvane.exe" --render "$frames" --size 1920x1080 --out frames) </dev/null 2>"$work/render.err" >/dev/null
rendered=$(tail -n 1 "$work/render.err" | sed -n 's/^frame [0-9]* of [0-9]*, \([0-9.]*\) frames per second.*/\1/p')
[ -n "$rendered" ] || { echo "--render failed: $(cat "$work/render.err")" >&2; exit 1; }
ratio=$(awk -v a="$rendered" -v b="$full" 'BEGIN { printf "%.3f", a / b }')
echo "--render: $rendered frames/s at 1920x1080 with the files written ($frames frames); full screen at 1920x1080: $full frames/s"
echo "--render: ratio $ratio (goal: at least 0.667)"
