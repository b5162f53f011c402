#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang build (build-fuzz/, scripts/clang-build.sh) and
# runs each for a bounded time, several at once.
#   scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${BRISQUEL_JOBS:-$(nproc)}"
source scripts/clang-build.sh
clang_configure
cmake --build "$clang_dir" -j "$jobs" --target zel_fuzz_targets

# One target: its corpus folder, its log, and the log's tail when it fails.
run_one() {
  local t="$1" seconds="$2"
  local name corpus
  name="$(basename "$t")"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  if "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" \
      >"build-fuzz/$name.log" 2>&1; then
    echo "== fuzz $name: ${seconds}s, no failure"
  else
    echo "fuzz target $name failed:"
    tail -50 "build-fuzz/$name.log"
    return 1
  fi
}
export -f run_one

shopt -s nullglob
targets=(build-fuzz/bin/*_fuzz)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no targets built" >&2; exit 1
fi
# Each target is one process; half the cores keep the runs from starving each other.
parallel=$(( jobs / 2 > 0 ? jobs / 2 : 1 ))
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"
