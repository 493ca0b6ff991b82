#!/usr/bin/env bash
# Makes Content/Media/blue-noise.png, the stand-in for the web playgrounds' Blue Noise texture,
# with tools/blue-noise.cpp (void and cluster; see there), built for this machine. The result is
# committed: run this only to make it again (about half a minute on four cores); the same file
# comes out every time.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PARVANE_BUILD_DIR:-$top/build}
"$top/tools/install-deps.sh"
mkdir -p "$build/tools"
g++ -O2 -std=c++17 -pthread -Wall -Wextra -Werror "$top/tools/blue-noise.cpp" -o "$build/tools/blue-noise"
mkdir -p "$top/Content/Media"
"$build/tools/blue-noise" "$top/Content/Media/blue-noise.png"
echo "$top/Content/Media/blue-noise.png"
