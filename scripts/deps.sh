#!/usr/bin/env bash
# Installs the Debian packages the build needs, or says exactly which are missing.
# `deps.sh asan` (or `deps.sh clang`) also wants clang and the libFuzzer and
# sanitizer runtimes that come with it; `deps.sh xvfb` the virtual X display,
# xdotool and ImageMagick that scripts/window-xvfb.sh drives the window with.
set -euo pipefail
packages=(g++ cmake ninja-build libgtest-dev libbenchmark-dev nlohmann-json3-dev
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core fonts-noto-cjk)
case "${1:-}" in
  asan | clang) packages+=(clang libclang-rt-14-dev) ;;
  xvfb) packages+=(xvfb xdotool x11-apps imagemagick) ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages: ${missing[*]}" >&2
  echo "install them as root: apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
