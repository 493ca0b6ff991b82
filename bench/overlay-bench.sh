#!/usr/bin/env bash
# What the status overlay costs: the frame time of a light shader at 1280x720 with the overlay
# shown and hidden, against the same frame without it, alternating in one run, offscreen on the
# benchmark's display. Prints each round's ratios and their medians; the goal for hidden is 1.0
# (no measurable cost).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" overlay 15
wine "$build/bench/OverlayBench.exe" "$rounds" "${PARVANE_BENCH_FRAMES:-500}" </dev/null
