#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${BRISQUEL_JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZEL_FUZZ=ON -DZEL_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target zel_fuzz_targets
status=0
shopt -s nullglob
for t in build-fuzz/bin/*_fuzz; do
  name="$(basename "$t")"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "== fuzz $name for ${seconds}s"
  if ! "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" \
      >"build-fuzz/$name.log" 2>&1; then
    echo "fuzz target $name failed:"
    tail -50 "build-fuzz/$name.log"
    status=1
  fi
done
exit "$status"
