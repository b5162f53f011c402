#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test brisquel.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libjson-c-dev libcurl4-openssl-dev libssl-dev ca-certificates libhttp-parser-dev
  libzmq3-dev cppzmq-dev zlib1g-dev libicu-dev uuid-dev locales-all
  qt6-base-dev qt6-base-private-dev libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  libxrandr-dev libxkbcommon-x11-dev libxtst-dev libxfixes-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  fontconfig fonts-lato fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool openbox imagemagick xclip x11-utils x11-xserver-utils hwdata
  desktop-file-utils appstream man-db dpkg-dev debhelper lintian
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
