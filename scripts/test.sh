#!/usr/bin/env bash
# Installs what the project needs, then builds and runs every test: the default build and
# the address + undefined-behaviour build run all tests, the thread-sanitizer build runs the
# programs of target zel_tsan_tests (runtime core, dispatch, composition).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs="${BRISQUEL_JOBS:-$(nproc)}"
status=0
run_ctest() {
  local dir="$1"; shift
  echo "== ctest in $dir $*"
  if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 "$@"; then
    status=1
  fi
}

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}"

bash scripts/build.sh default
run_ctest build
bash scripts/build.sh asan
run_ctest build-asan
bash scripts/build.sh tsan zel_tsan_tests
run_ctest build-tsan -E "_NOT_BUILT$"

echo "== fuzz targets"
if ! bash scripts/fuzz.sh "${BRISQUEL_FUZZ_SECONDS:-10}"; then
  status=1
fi

exit "$status"
