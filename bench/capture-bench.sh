#!/usr/bin/env bash
# What capture costs, with the program's own shader:
# - the frame in which a screenshot is taken (the F12 read-back) against the median frame, and
#   the read-back alone, in the window on a 1280x720 virtual display; the goal is that the
#   screenshot frame is at most the read-back longer than the median frame (no encoding in it);
# - --render's frames per second against the frame rate of the same shader in full screen on a
#   virtual display of the same size, as the median of paired runs (a full-screen run, then the
#   renders of as many frames as it drew): PNG files written, and raw frames on standard output
#   into a reader that discards them. At 1920x1080 the goals are at least 0.85 (files) and 0.95
#   (raw); the same at 3840x2160 where the driver allows it.
#   PARVANE_BENCH_PAIRS pairs (default PARVANE_BENCH_ROUNDS, else 5), PARVANE_BENCH_SIZES sizes
#   (default both).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" capture 5 4
cp -r "$build/demo/Content" "$work/"

read -r plain shot readback count < <(cd "$work" && wine "$build/bench/ScreenshotFrameDemo.exe" "$seconds" 2>/dev/null </dev/null)
excess=$(awk -v a="$shot" -v b="$plain" 'BEGIN { printf "%.3f", a - b }')
echo "F12: median frame $plain ms; frame with a screenshot $shot ms (median of $count); read-back alone $readback ms"
echo "F12: the screenshot frame is $excess ms longer than the median frame (goal: at most the read-back, $readback ms)"

pairs=${PARVANE_BENCH_PAIRS:-$rounds}

for size in ${PARVANE_BENCH_SIZES:-1920x1080 3840x2160}; do
  wine_env_up "$build/wine-bench" "$size" "capture-$size"
  : >"$work/files.ratios"
  : >"$work/raw.ratios"
  for ((pair = 1; pair <= pairs; pair++)); do
    full=$(cd "$work" && wine "$build/bench/FrameRateDemo.exe" "$seconds" --full-screen </dev/null 2>/dev/null) || full=""
    full=${full%% *}
    [ -n "$full" ] || { echo "--render at $size: the full-screen run failed"; continue 2; }
    frames=$(awk -v r="$full" -v s="$seconds" 'BEGIN { n = int(r * s); print n < 30 ? 30 : n }')
    rm -rf "$work/frames"
    (cd "$work" && wine "$build/demo/Parvane.exe" --render "$frames" --size "$size" --out frames) </dev/null 2>"$work/files.err" >/dev/null || true
    (cd "$work" && wine "$build/demo/Parvane.exe" --render "$frames" --size "$size" --out -) </dev/null 2>"$work/raw.err" | cat >/dev/null || true
    files=$(rendered_rate "$work/files.err")
    raw=$(rendered_rate "$work/raw.err")
    if [ -z "$files" ] || [ -z "$raw" ]; then
      echo "--render at $size failed: $(tail -n 1 "$work/files.err") / $(tail -n 1 "$work/raw.err")"
      continue 2
    fi
    awk -v a="$files" -v b="$full" 'BEGIN { printf "%.3f\n", a / b }' >>"$work/files.ratios"
    awk -v a="$raw" -v b="$full" 'BEGIN { printf "%.3f\n", a / b }' >>"$work/raw.ratios"
    echo "--render at $size, pair $pair: full screen $full frames/s; files $files; raw $raw ($frames frames)"
  done
  echo "--render at $size: files against full screen, median of $pairs pairs: $(median <"$work/files.ratios") (goal: at least 0.85)"
  echo "--render at $size: raw frames against full screen, median of $pairs pairs: $(median <"$work/raw.ratios") (goal: at least 0.95)"
  rm -rf "$work/frames"
done
