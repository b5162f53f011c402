#!/usr/bin/env bash
# Runs the end-to-end tests (CTest label e2e) of one build tree under an X server of its own:
#   scripts/e2e.sh <build dir> [extra ctest arguments...]
# Starts Xvfb on a free display with a fresh HOME holding an empty Desktop folder, runs the
# tests serially (one display, one focus) with that DISPLAY and without the offscreen Qt
# platform of the other tests, and stops the server afterwards, whatever happened.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift

source scripts/xvfb.sh
xvfb_start 70 199 e2e

echo "== e2e tests in $dir on display :$display"
# A test that fails runs once more: on a loaded machine a key typed by xdotool was once lost
# (KeyboardX11.typedTextReachesTheListener..., which passes alone and after the window tests).
# The first failure is still printed above the second run, so a flake stays visible.
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  ctest --test-dir "$dir" --output-on-failure -L e2e -j 1 --timeout 300 --repeat until-pass:2 "$@"
