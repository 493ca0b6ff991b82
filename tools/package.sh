#!/usr/bin/env bash
# Builds the release package, a zip of one folder with Parvane.exe, its shaders and a README for
# Windows users, into the build folder, and prints its path.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
cpack --config "$build/CPackConfig.cmake" -B "$build" >"$build.package.log" 2>&1 ||
  { cat "$build.package.log" >&2; exit 1; }
sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$build.package.log"
