#!/usr/bin/env bash
# The lint pass: clang-tidy with the checks of .clang-tidy over the program's own C++ sources,
# using the compile commands of a clang build (build-clang/, configured here when missing).
#   scripts/lint.sh [file...]     all tracked sources, or the files given
# Fails when clang-tidy reports a warning.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build-clang
if [ ! -f "$dir/compile_commands.json" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja >/dev/null
fi
# The generated sources must exist for their users to parse: building the type library makes
# them (a compile error there is the build's business, not the lint's).
cmake --build "$dir" --target zel_type -- -k 0 >/dev/null 2>&1 || true

if [ "$#" -gt 0 ]; then
  files=("$@")
else
  # Every tracked source the build compiles (the fuzz targets build only in the fuzz flavour).
  mapfile -t files < <(git ls-files '*.cpp' | python3 -c '
import json, os, sys
compiled = {os.path.realpath(e["file"]) for e in json.load(open("'"$dir"'/compile_commands.json"))}
for line in sys.stdin:
    if os.path.realpath(line.strip()) in compiled:
        print(line.strip())')
fi
jobs="${BRISQUEL_JOBS:-$(nproc)}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 8 clang-tidy -p "$dir" --quiet 2>/dev/null >"$log" || true
if grep -qE "(warning|error):" "$log"; then
  grep -E -A3 "(warning|error):" "$log"
  echo "lint: $(grep -cE '(warning|error):' "$log") findings" >&2
  exit 1
fi
echo "lint: ${#files[@]} files clean"
