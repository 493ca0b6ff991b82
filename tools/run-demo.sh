#!/usr/bin/env bash
# Builds Parvane and runs it. On the caller's X display when there is one, until the window is
# closed. Otherwise on a virtual display: the program runs a few seconds (PARVANE_DEMO_SECONDS,
# default 3), a screenshot is saved as PNG, and the window is closed as a user would (Alt+F4).
# Prints the screenshot's path and the program's exit code, which is also this command's.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
. "$top/tools/wine-env.sh"

program_dir="$build/demo"
seconds=${PARVANE_DEMO_SECONDS:-3}
title='OpenGL 3 - Parvane'

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  wine_env_up "$build/wine" host
  cd "$program_dir"
  status=0
  wine Parvane.exe || status=$?
  echo "Exit code: $status"
  exit "$status"
fi

trap 'wine_env_down "$build/wine"' EXIT
wine_env_up "$build/wine" 1280x720
cd "$program_dir"
wine Parvane.exe &
program=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  # A start-up failure shows its message box instead of the window: the screenshot shows it.
  sleep 1
fi
sleep "$seconds"

shot="$build/parvane.png"
import -window root "$shot"
echo "Screenshot: $shot"

if [ -n "$window" ]; then
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool keydown Alt_L keydown F4 sleep 0.15 keyup F4 keyup Alt_L
else
  xdotool key Return # the message box's OK
fi
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
  echo "The program did not end after its window was closed." >&2
  kill "$program"
fi
status=0
wait "$program" || status=$?
echo "Exit code: $status"
exit "$status"
