#!/usr/bin/env bash
# What the status overlay costs: the frame time of a light shader at 1280x720 with the overlay
# shown and hidden, against the same frame without it, alternating in one run, offscreen on the
# benchmark's display. Prints each round's ratios and their medians; the goal for hidden is 1.0
# (no measurable cost).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PARVANE_BENCH_BUILD:-$top/build}
. "$top/tools/wine-env.sh"
wine_env_up "$build/wine-bench" 1280x720 overlay
wine "$build/bench/OverlayBench.exe" "${PARVANE_BENCH_ROUNDS:-15}" "${PARVANE_BENCH_FRAMES:-500}" </dev/null
