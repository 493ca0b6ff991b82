#!/usr/bin/env bash
# What the pass chain costs: a project of four buffers and Image at 1920x1080, its frame time
# against the sum of its five programs' times drawn alone, alternating in one run, offscreen on
# the benchmark's display. Prints each round's ratio and their median; the goal is at most 1.05.
# Also prints the memory allocations per frame, which should be 0.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" passes 7
wine "$build/bench/PassChainBench.exe" "$rounds" "${PARVANE_BENCH_FRAMES:-10}" </dev/null
