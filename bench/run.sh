#!/usr/bin/env bash
# Runs every benchmark and prints its figures: bench/run.sh [NAME...], NAME being a script
# bench/NAME-bench.sh (all of them when none is named). Builds first, like the tests.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../tools/build.sh"
. "$top/tools/wine-env.sh"
trap 'wine_env_down "$build/wine-bench"' EXIT
export PARVANE_BENCH_BUILD=$build

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for script in "$top"/bench/*-bench.sh; do
    name=$(basename "$script")
    names+=("${name%-bench.sh}")
  done
fi
for name in "${names[@]}"; do
  echo "== $name"
  bash "$top/bench/$name-bench.sh"
done
