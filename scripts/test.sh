#!/usr/bin/env bash
# Installs what the project needs, checks that every C/C++ file matches .clang-format, then
# builds and runs every test: the default build and
# the address + undefined-behaviour build run all tests (the end-to-end ones, label e2e, in a
# step of their own under an X server that scripts/e2e.sh starts), the thread-sanitizer build
# runs the programs of target zel_tsan_tests (runtime core, dispatch, composition and every
# other threaded test). The default build's install is checked too (scripts/package-check.sh);
# the Debian package, a build of its own, only with BRISQUEL_PACKAGE=1 (scripts/package.sh).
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
# The leak suppressions cover only system libraries' process-lifetime caches.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The suppressions cover only system libraries built without the thread sanitizer.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-suppressions.txt}"

run_e2e() {
  if ! bash scripts/e2e.sh "$@"; then
    status=1
  fi
}

echo "== formatting"
if ! bash scripts/format-check.sh; then
  status=1
fi

bash scripts/build.sh default
echo "== packaging"
if ! bash scripts/package-check.sh build; then
  status=1
fi
run_ctest build -LE e2e
run_e2e build
bash scripts/build.sh asan
run_ctest build-asan -LE e2e
run_e2e build-asan
bash scripts/build.sh tsan zel_tsan_tests
run_ctest build-tsan -E "_NOT_BUILT$" -LE e2e

# The Debian package is a build of its own (some minutes): only when asked for.
if [ "${BRISQUEL_PACKAGE:-0}" = 1 ]; then
  echo "== Debian package"
  if ! bash scripts/package.sh; then
    status=1
  fi
fi

echo "== fuzz targets"
if ! bash scripts/fuzz.sh "${BRISQUEL_FUZZ_SECONDS:-10}"; then
  status=1
fi

exit "$status"
