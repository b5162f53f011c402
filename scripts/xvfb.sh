# Sourced by the scripts that run programs under an X server of their own:
#   source scripts/xvfb.sh; xvfb_start <first display> <last display> <who, for messages>
# Starts Xvfb (1280x1024x24) on the first free display number in the range, with a fresh HOME
# holding an empty Desktop folder, and stops it and removes the HOME when the script exits,
# whatever happened. Sets display (the number) and home.
display=""
home=""
xvfb_pid=""

xvfb_cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ -n "$home" ]; then
    rm -rf "$home"
  fi
}

xvfb_start() {
  local first="$1" last="$2" who="$3" n
  for n in $(seq "$first" "$last"); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      display="$n"; break
    fi
  done
  if [ -z "$display" ]; then
    echo "$who: no free X display number between $first and $last" >&2; exit 1
  fi
  home="$(mktemp -d "/tmp/brisquel-$who-home.XXXXXX")"
  mkdir -p "$home/Desktop" "$home/.config"
  trap xvfb_cleanup EXIT
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$home/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && return 0
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "$who: Xvfb didn't start:" >&2; cat "$home/xvfb.log" >&2; exit 1
    fi
    sleep 0.1
  done
}
