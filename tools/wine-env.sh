# Sourced by the tools that run Windows programs: private, quiet Wine prefixes, each on a virtual
# X display of its own screen size with a window manager (without one, X keyboard focus
# is never given and activation messages do not come) and a persistent wineserver (a warm server
# starts a program in about a tenth of a second instead of seconds).
#
#   wine_env_up ROOT SCREEN [NAME]
#                             starts (or finds running) the environment ROOT/NAME (NAME defaults
#                             to SCREEN) and exports WINEPREFIX, WINEARCH, WINEDEBUG,
#                             WINEDLLOVERRIDES and DISPLAY for it. SCREEN is WIDTHxHEIGHT, or
#                             "host" for the caller's own DISPLAY.
#   wine_env_stop DIR         stops the environment in DIR (ROOT/NAME).
#   wine_env_down ROOT        stops every environment under ROOT.

wine_env_quiet_overrides="mscoree,mshtml,winemenubuilder.exe="

wine_env_alive() {
  [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null
}

# Starts a background process that outlives the caller, detached from its terminal and its pipes
# (a test runner would otherwise wait for them), and records its pid.
wine_env_spawn() {
  local pidfile=$1 log=$2
  shift 2
  setsid "$@" </dev/null >>"$log" 2>&1 &
  echo $! >"$pidfile"
}

wine_env_start_display() {
  local dir=$1 screen=$2
  rm -f "$dir/display"
  wine_env_spawn "$dir/xvfb.pid" "$dir/xvfb.log" \
    sh -c 'exec Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp -noreset 5>"$2"' sh "$screen" "$dir/display.new"
  local i
  for i in $(seq 100); do
    [ -s "$dir/display.new" ] && break
    sleep 0.1
  done
  [ -s "$dir/display.new" ] || { echo "wine-env: Xvfb did not start (see $dir/xvfb.log)" >&2; return 1; }
  echo ":$(cat "$dir/display.new")" >"$dir/display"
  rm -f "$dir/display.new"
  DISPLAY=$(cat "$dir/display") wine_env_spawn "$dir/openbox.pid" "$dir/openbox.log" openbox --sm-disable
  # Give the window manager a moment to take the screen before the first window maps.
  for i in $(seq 50); do
    DISPLAY=$(cat "$dir/display") xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.1
  done
}

# The pid of the wineserver of $WINEPREFIX, if one runs: a server works in a folder named after
# the device and inode of its prefix.
wine_env_server_pid() {
  [ -d "$WINEPREFIX" ] || return 0
  local folder pid
  folder=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep wineserver); do
    case $(readlink "/proc/$pid/cwd" 2>/dev/null) in
      */"$folder") echo "$pid"; return 0 ;;
    esac
  done
}

wine_env_up() {
  local root=$1 screen=$2
  local dir="$root/${3:-$screen}"
  mkdir -p "$dir"
  export WINEPREFIX="$dir/prefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="${PARVANE_DLL_OVERRIDES:+$PARVANE_DLL_OVERRIDES;}$wine_env_quiet_overrides"

  exec 9>"$dir/lock"
  flock 9
  if [ "$screen" != host ] && ! { wine_env_alive "$dir/xvfb.pid" && [ -s "$dir/display" ]; }; then
    wine_env_start_display "$dir" "$screen" || { flock -u 9; return 1; }
  fi
  [ "$screen" = host ] || export DISPLAY="$(cat "$dir/display")"

  # The persistent server comes first: a program started without one starts a server of its own
  # that ends with its last program, and the persistent one could then not take its place.
  if [ -z "$(wine_env_server_pid)" ]; then
    mkdir -p "$WINEPREFIX"
    # Returns once the server listens.
    setsid -w wineserver -p </dev/null >>"$dir/wineserver.log" 2>&1 || true
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i </dev/null >>"$dir/wine.log" 2>&1
      # A crash ends the process instead of waiting in a dialog for someone to click it away.
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >>"$dir/wine.log" 2>&1
    fi
    # Start Wine's own services now, with their output going to the log rather than to whoever
    # runs the first program.
    wine cmd /c exit </dev/null >>"$dir/wine.log" 2>&1
  fi
  flock -u 9
  exec 9>&-
}

# Stops one environment: its wineserver with every program in it, the window manager and the
# display. The prefix stays.
wine_env_stop() {
  local dir=$1 p
  # Each of these fails harmlessly when there is nothing to stop.
  WINEPREFIX="$dir/prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$dir/prefix" wineserver -w 2>/dev/null || true
  for p in openbox xvfb; do
    if wine_env_alive "$dir/$p.pid"; then
      kill "$(cat "$dir/$p.pid")" 2>/dev/null || true
    fi
    rm -f "$dir/$p.pid"
  done
  rm -f "$dir/display"
  return 0
}

wine_env_down() {
  local dir
  for dir in "$1"/*/; do
    [ -d "$dir" ] && wine_env_stop "${dir%/}"
  done
  return 0
}
