# Sourced: installs what is missing, then configures and builds the project into $build
# (PARVANE_BUILD_DIR, default build/ in the source tree).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PARVANE_BUILD_DIR:-$top/build}
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" --parallel "$(nproc)" -- --no-print-directory >"$build.build.log" 2>&1 ||
  { grep -E 'error|Error' "$build.build.log" | head -n 40 >&2; echo "build failed: $build.build.log" >&2; exit 1; }
