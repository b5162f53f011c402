#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   scripts/build.sh [default|asan|tsan] [ninja target...]
# The build tree is build/ for the default flavour, build-asan/ and build-tsan/ otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour="${1:-default}"
shift || true
case "$flavour" in
  default) dir=build; sanitize="" ;;
  asan) dir=build-asan; sanitize=address ;;
  tsan) dir=build-tsan; sanitize=thread ;;
  *) echo "build.sh: unknown flavour '$flavour' (default, asan or tsan)" >&2; exit 2 ;;
esac

jobs="${BRISQUEL_JOBS:-$(nproc)}"
cmake -S . -B "$dir" -G Ninja -DZEL_SANITIZE="$sanitize" >/dev/null
cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
