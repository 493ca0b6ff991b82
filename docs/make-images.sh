#!/usr/bin/env bash
# Makes the README's pictures with the built program, on the project's virtual display:
#   docs/parvane.png        the demonstration's window
#   docs/shader-error.png   the box it shows when a shader does not compile
# Builds first, into PARVANE_BUILD_DIR (default build/ in the source tree).
set -euo pipefail
docs=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$docs/../tools/build.sh"

export PARVANE_EXE="$build/demo/Parvane.exe" PARVANE_E2E_HELPERS="$build/tests/e2e"
export PARVANE_WINE_ROOT="$build/wine"
session_name=make-images
. "$top/tests/e2e/session.sh"
trap 'session_end; wine_env_down "$PARVANE_WINE_ROOT" || true' EXIT

# frame_shot TITLE FILE: the program's X window of that title with the window manager's frame,
# without the metadata that would make every run's file differ.
frame_shot() {
  x_window "$1"
  import -frame -window "$x_window_id" "$session_work/shot.png"
  convert "$session_work/shot.png" -strip "$2"
}

parvane_start "$(dirname "$PARVANE_EXE")"
wait_for_window
wait_for_picture "$client"
frame_shot "OpenGL 3 - Parvane" "$docs/parvane.png"
activate_parvane
hold_keys Escape
wait_for_exit 20

dir=$(content_copy)
broken_fragment_shader "$dir"
parvane_start "$dir"
wait_until 20 "box \"GL3Application Unhandled Exception\"" probe box-rect >/dev/null
# Let the box paint itself before it is photographed.
sleep 0.5
frame_shot "GL3Application Unhandled Exception" "$docs/shader-error.png"
probe box >/dev/null
wait_for_exit 20

echo "made $docs/parvane.png and $docs/shader-error.png"
