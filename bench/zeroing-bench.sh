#!/usr/bin/env bash
# What the zeroing does to real shaders: every pass of a sample of the playground's exports run
# through the prelude with and without the zeros and compiled both ways on the driver. Prints the
# passes that compile only one way (the goal: none that compiles only without), and what the
# zeros cost the prelude. The exports are the user's own: point PARVANE_EXPORTS at a folder of
# them (*.json, as the site's API gives them); without it the benchmark says so and does nothing.
# PARVANE_BENCH_EXPORTS is the sample's size (3000), PARVANE_BENCH_OFFSET where it starts (0).
set -euo pipefail
if [ -z "${PARVANE_EXPORTS:-}" ]; then
  echo "zeroing: set PARVANE_EXPORTS to a folder of exports to run it"
  exit 0
fi
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" zeroing
folder=$(cd "$PARVANE_EXPORTS" && pwd)
wine "$build/bench/ZeroingBench.exe" "Z:${folder//\//\\}" "${PARVANE_BENCH_EXPORTS:-3000}" "${PARVANE_BENCH_OFFSET:-0}" </dev/null
