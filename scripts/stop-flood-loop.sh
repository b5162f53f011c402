#!/usr/bin/env bash
# Runs the test of ending the process during a flood of text layouts (and the runtime state's
# stop tests) many times, to shake out races: scripts/stop-flood-loop.sh [build dir] [runs].
# Use it on the tsan and asan builds as well as the default one.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
runs="${2:-20}"
# The sanitizer settings of scripts/test.sh.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-suppressions.txt}"
for ((i = 1; i <= runs; i++)); do
  echo "run $i of $runs"
  QT_QPA_PLATFORM=offscreen "$dir/bin/ZelProcessEnd_test" --gtest_brief=1
  "$dir/bin/ZelRuntimeState_test" --gtest_brief=1 --gtest_filter='*Stop*:*Trigger*'
done
echo "all $runs runs passed"
