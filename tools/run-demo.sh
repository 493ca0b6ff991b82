#!/usr/bin/env bash
# Builds Parvane and runs it. On the caller's X display when there is one, until the window is
# closed. Otherwise on a virtual display: the program runs a few seconds (PARVANE_DEMO_SECONDS,
# default 3), a screenshot is saved as PNG, and the window is closed as a user would (Alt+F4); a
# failure box shown at start is photographed and closed in its place. Prints the screenshot's path
# and the program's exit code, which is also this command's.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"

program_dir="$build/demo"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  . "$top/tools/wine-env.sh"
  wine_env_up "$build/wine" host
  cd "$program_dir"
  status=0
  wine Parvane.exe || status=$?
  echo "Exit code: $status"
  exit "$status"
fi

# The virtual display is the end-to-end tests' one, driven by their session helpers.
export PARVANE_EXE="$program_dir/Parvane.exe" PARVANE_E2E_HELPERS="$build/tests/e2e"
export PARVANE_WINE_ROOT="$build/wine"
session_name=run-demo
. "$top/tests/e2e/session.sh"
trap 'session_end; wine_env_down "$PARVANE_WINE_ROOT" || true' EXIT

parvane_start "$program_dir"
wait_for_start
sleep "${PARVANE_DEMO_SECONDS:-3}"
shot="$build/parvane.png"
screenshot "$shot"
echo "Screenshot: $shot"
case $started in
  window)
    activate_parvane
    hold_keys Alt_L F4
    ;;
  box)
    # Reading the box's text presses its OK.
    echo "Failure box: $(probe box)"
    ;;
esac
wait_for_exit 20
echo "Exit code: $exit_code"
exit "$exit_code"
