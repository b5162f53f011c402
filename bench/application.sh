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

# Long texts, end to end: paste 1 MB into the first field, then open a file whose first line is
# 10 MB; each figure is the time from the key that starts it until the program's CPU time stops
# rising (0.5 s without a tick), then the same for one typed key afterwards (the program takes
# keys again). The window lies at the screen's top-left corner (no window manager runs).
long_texts() {
  local program="$dir/bin/brisquel" work pid
  work="$(mktemp -d /tmp/brisquel-bench-texts.XXXXXX)"
  head -c 1000000 /dev/zero | tr '\0' m >"$work/paste.txt"
  { head -c 10000000 /dev/zero | tr '\0' a; printf '\nsecond\nthird'; } >"$home/Desktop/long.xml"
  export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config"
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$program" >"$work/brisquel.log" 2>&1 &
  pid=$!
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  # Seconds from $1 (date +%s.%N) until the CPU time stopped rising.
  busy_since() {
    local start="$1" last now changed
    last="$(ticks)"; changed="$(date +%s.%N)"
    while true; do
      sleep 0.05
      kill -0 "$pid" 2>/dev/null || { echo "the program ended" >&2; return 1; }
      now="$(ticks)"
      if [ "$now" != "$last" ]; then last="$now"; changed="$(date +%s.%N)"
      elif awk -v c="$changed" -v n="$(date +%s.%N)" 'BEGIN { exit !(n - c > 0.5) }'; then break; fi
    done
    awk -v s="$start" -v c="$changed" 'BEGIN { printf "%.2f s\n", c - s }'
  }
  sleep 3
  xclip -selection clipboard -i "$work/paste.txt"
  xdotool mousemove 512 300 click 1; busy_since "$(date +%s.%N)" >/dev/null
  local t
  t="$(date +%s.%N)"; xdotool key ctrl+v; echo "paste of 1 MB into a field: $(busy_since "$t")"
  t="$(date +%s.%N)"; xdotool key x; echo "  a key after it: $(busy_since "$t")"
  xdotool mousemove 409 502 click 1; busy_since "$(date +%s.%N)" >/dev/null; sleep 1
  xdotool type long.xml; busy_since "$(date +%s.%N)" >/dev/null
  t="$(date +%s.%N)"; xdotool key Return; echo "open of a file whose first line is 10 MB: $(busy_since "$t")"
  xdotool mousemove 512 300 click 1; busy_since "$(date +%s.%N)" >/dev/null
  t="$(date +%s.%N)"; xdotool key x; echo "  a key after it: $(busy_since "$t")"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
long_texts
