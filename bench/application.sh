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

display=""
for n in $(seq 200 259); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display="$n"; break
  fi
done
if [ -z "$display" ]; then
  echo "application bench: no free X display number between 200 and 259" >&2; exit 1
fi

home="$(mktemp -d /tmp/brisquel-bench-home.XXXXXX)"
mkdir -p "$home/Desktop" "$home/.config"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$home"
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$home/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "application bench: Xvfb didn't start:" >&2; cat "$home/xvfb.log" >&2; exit 1
  fi
  sleep 0.1
done

for bench in ZelWindowFrame_bench ZelApplication_bench; do
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    "$dir/bin/$bench" "$@"
done
