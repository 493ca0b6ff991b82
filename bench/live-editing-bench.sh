#!/usr/bin/env bash
# Live editing, on a virtual display: the frame rate with the shaders watched and not (goal: a
# ratio of at least 0.99); 200 saves alternating good and broken shaders and three special files
# (no wrong frame, memory and GL objects flat); and the latency from a save to the first frame with
# the new program on the screen, over 20 saves of the real Parvane.exe (goal: a median of at most
# 200 ms, settle time included).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PARVANE_BENCH_BUILD:-$top/build}
export PARVANE_EXE="$build/demo/Parvane.exe" PARVANE_E2E_HELPERS="$build/tests/e2e" PARVANE_WINE_ROOT="$build/wine-bench"
session_name=live-editing-bench
. "$top/tests/e2e/session.sh"

# live_bench MODE: LiveEditingBench in a folder of its own that holds Content.
live_bench() {
  local dir
  dir=$(content_copy)
  (cd "$dir" && wine "$build/bench/LiveEditingBench.exe" "$1") </dev/null 2>/dev/null
}

echo "frame rate, alternating blocks of a second:"
live_bench frame-rate
echo "200 saves in a row:"
live_bench reliability

dir=$(content_copy)
parvane_start "$dir"
wait_for_window
wait_for_picture "320 180 640 360"

# The time of the n-th reload's first frame on the screen, as the program reported it, in seconds.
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
    printf "latency from a save to its first frame on the screen, 20 saves: median %.1f ms, fastest %.1f ms, slowest %.1f ms (goal: median at most 200 ms)\n", (value[10] + value[11]) / 2, value[1], value[NR]
  }'
