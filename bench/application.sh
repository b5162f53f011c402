#!/usr/bin/env bash
# Runs the whole-program benchmark (ZelApplication_bench: the program beside a bare Qt window
# with an EGL render) and the frame benchmark of the application's scene in a window
# (ZelWindowFrame_bench) under an X server of its own:
#   bench/application.sh [build dir] [benchmark arguments...]
# Starts Xvfb on a free display with a fresh HOME holding an empty Desktop folder, runs the
# benchmark with that DISPLAY, and stops the server afterwards, whatever happened.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"; shift || true

source scripts/xvfb.sh
xvfb_start 200 259 bench

# Frames and keys (ZelWindowFrame_bench: a whole frame beside a one-field change, drawn in part;
# ZelApplication_bench's KeyToFrameBesideLineEdit: keys alternating between the program and a
# default-styled QLineEdit at its top field, in an empty field and after 1,000 characters; and
# StartToFirstFrame/anchor_gl_widget: a bare QOpenGLWidget window's start and memory). The
# anchors are modes of ZelAnchorWindow (--line-edit, --gl).
for bench in ZelWindowFrame_bench ZelApplication_bench; do
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    "$dir/bin/$bench" "$@"
done
