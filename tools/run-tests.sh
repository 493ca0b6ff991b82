#!/usr/bin/env bash
# Builds everything and runs every test under Wine on virtual displays. Extra arguments go to
# ctest (for instance -R Window to run some of them).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
. "$top/tools/wine-env.sh"
trap 'wine_env_down "$build/wine"' EXIT
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@" </dev/null
