#!/usr/bin/env bash
# End-to-end tests of tools/wine-run, the way to run Parvane.exe on Linux: where it keeps its Wine
# environment, and that the program's output comes through while it runs.
#   wine-run-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

wine_run="$session_top/tools/wine-run"
# The build folder that the tests' environments are in.
build=$(dirname "$PARVANE_WINE_ROOT")

# Run from a folder of one's own with nothing set, wine-run keeps its environment in the build
# folder, not in the working directory.
case_environment_in_the_build_folder() {
  new_run_folder
  local status=0
  (cd "$run_dir" && env -u PARVANE_WINE_ROOT PARVANE_BUILD_DIR="$build" "$wine_run" "$PARVANE_EXE" --version) \
    >"$run_dir.out" 2>"$run_dir.err" || status=$?
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
  [ "$(tr -d '\r' <"$run_dir.err")" = "Parvane $(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$session_top/CMakeLists.txt")" ] ||
    fail "output: $(cat "$run_dir.err")"
  [ -z "$(ls -A "$run_dir")" ] || fail "left in the working directory: $(ls -A "$run_dir")"
  [ -d "$build/wine/1280x720/prefix" ] || fail "no environment in $build/wine"
}

# The progress of a render shows while it runs, and standard output carries every byte.
case_output_as_it_comes() {
  new_run_folder
  printf 'void mainImage(out vec4 O, in vec2 U) { O = vec4(U / iResolution.xy, 0.5, 1.0); }\n' >"$run_dir/s.frag"
  (cd "$run_dir" && exec "$wine_run" --root "$PARVANE_WINE_ROOT" "$PARVANE_EXE" --render 3000 --size 8x8 --out - s.frag) \
    2>"$run_dir.err" | wc -c >"$run_dir.count" &
  local runner=$!
  wait_until 20 "a progress line while the render runs" grep -q '^frame [0-9]* of 3000' "$run_dir.err"
  kill -0 "$runner" 2>/dev/null || fail "the render had ended before its first line came"
  wait "$runner" || fail "exit code $?: $(cat "$run_dir.err")"
  [ "$(cat "$run_dir.count")" = $((3000 * 8 * 8 * 3)) ] || fail "$(cat "$run_dir.count") bytes on standard output"
  grep -q '^3000 frames written to standard output' "$run_dir.err" || fail "no last line: $(cat "$run_dir.err")"
}

case $session_name in
  environment-in-the-build-folder) case_environment_in_the_build_folder ;;
  output-as-it-comes) case_output_as_it_comes ;;
  *) fail "no such case: $session_name" ;;
esac
echo "passed: $session_name"
