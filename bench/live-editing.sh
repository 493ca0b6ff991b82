#!/usr/bin/env bash
# Figures for live editing, printed: the frame rate with the shaders watched and not (goal: a ratio
# of at least 0.99), 200 saves alternating good and broken shaders and three special files (no
# wrong frame, memory and GL objects flat), and the latency from a save to the first frame with
# the new program on the screen, over 20 saves of the real Parvane.exe (goal: a median of at most
# 200 ms, settle time included).
#   bench/live-editing.sh
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../tools/build.sh"
export PARVANE_EXE="$build/demo/Parvane.exe" PARVANE_E2E_HELPERS="$build/tests/e2e" PARVANE_WINE_ROOT="$build/wine"
session_name=live-editing-bench
. "$top/tests/e2e/session.sh"
trap 'session_end; wine_env_down "$PARVANE_WINE_ROOT"' EXIT

bench() {
  (cd "$build/demo" && "$top/tools/wine-run" --root "$PARVANE_WINE_ROOT" LiveEditingBench.exe "$1" 2>/dev/null)
}

echo "== frame rate, alternating blocks of a second"
bench frame-rate
echo "== reliability"
bench reliability

echo "== latency from the end of a save to the first frame with the new program on the screen"
dir=$(content_copy)
parvane_start "$dir"
wait_for_window
wait_for_picture "320 180 640 360"

# The time of the n-th reload's frame on the screen, as the program reported it, in seconds.
shown_at() {
  date -d "$(grep 'Shaders reloaded' "$session_work/parvane.log" | sed -n "$1p" | sed 's/.* at //')" +%s.%N
}

reloads_reached() {
  [ "$(grep -c 'Shaders reloaded' "$session_work/parvane.log" || true)" -ge "$1" ]
}

latencies=()
for n in $(seq 20); do
  printf '#version 130\nout vec4 colour;\nvoid main() { colour = vec4(%d.0 / 20.0, 0.5, 0.5, 1.0); }\n' "$n" \
    >"$dir/Content/Shaders/Parvane.frag"
  saved=$(date +%s.%N)
  wait_until 10 "reload $n" reloads_reached "$n"
  latencies+=("$(awk -v shown="$(shown_at "$n")" -v saved="$saved" 'BEGIN { print (shown - saved) * 1000 }')")
  sleep 0.2
done
printf '%s\n' "${latencies[@]}" | sort -n | awk '
  { value[NR] = $1 }
  END {
    median = (value[10] + value[11]) / 2
    printf "20 saves: median %.1f ms, fastest %.1f ms, slowest %.1f ms (goal: median <= 200 ms)\n", median, value[1], value[NR]
  }'
