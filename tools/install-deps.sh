#!/usr/bin/env bash
# Installs what building and running Parvane on Debian needs: the MinGW-w64 i686 cross compiler,
# 32-bit Wine with Mesa's software OpenGL driver, a virtual X display with a window manager,
# xdotool and imagemagick for driving and photographing windows, GoogleTest's sources, the
# nlohmann/json header for reading project files, stb_easy_font for the status overlay and
# stb_vorbis for Ogg Vorbis music, ffmpeg for the tests that make a video or a sound track, the
# host's C++ compiler with the stb headers for tools/make-blue-noise.sh, ALSA for Wine's sound
# (captured into a file by the sound tests) with its i386 plugins (where PulseAudio is installed,
# ALSA's configuration calls a plugin of theirs first, and a 32-bit program without it finds no
# device at all), Python for reading those files, and GStreamer's i386
# plugins, through which Wine's Media Foundation decodes video (VP8 .webm from base and good;
# H.264 .mp4 through libav).
# Packages named as arguments are installed with them (a benchmark's own tools, say).
# Quiet and idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  cmake make
  g++-mingw-w64-i686-posix mingw-w64-i686-dev
  wine wine32:i386
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
  xvfb xauth openbox xdotool x11-apps x11-utils imagemagick
  googletest
  nlohmann-json3-dev
  libstb-dev
  ffmpeg
  g++
  libasound2:i386 libasound2-plugins:i386 python3
  gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386 gstreamer1.0-libav:i386
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
