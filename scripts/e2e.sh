#!/usr/bin/env bash
# Runs the end-to-end tests (CTest label e2e) of one build tree under an X server of its own:
#   scripts/e2e.sh <build dir> [extra ctest arguments...]
# Starts Xvfb on a free display with a fresh HOME holding an empty Desktop folder, runs the
# tests serially (one display, one focus) with that DISPLAY and without the offscreen Qt
# platform of the other tests, and stops the server afterwards, whatever happened.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift

display=""
for n in $(seq 70 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display="$n"; break
  fi
done
if [ -z "$display" ]; then
  echo "e2e: no free X display number between 70 and 199" >&2; exit 1
fi

home="$(mktemp -d /tmp/brisquel-e2e-home.XXXXXX)"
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
    echo "e2e: Xvfb didn't start:" >&2; cat "$home/xvfb.log" >&2; exit 1
  fi
  sleep 0.1
done

echo "== e2e tests in $dir on display :$display"
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  ctest --test-dir "$dir" --output-on-failure -L e2e -j 1 --timeout 300 "$@"
