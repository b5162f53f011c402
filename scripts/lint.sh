#!/usr/bin/env bash
# The lint pass: clang-tidy with the checks of .clang-tidy over the program's own C++ sources,
# using the compile commands of the clang build that the fuzz targets build in (build-fuzz/,
# scripts/clang-build.sh), run in parallel over the files.
#   scripts/lint.sh [file...]     all tracked sources, or the files given
# Fails when clang-tidy reports a warning.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/clang-build.sh
dir="$clang_dir"
clang_configure
# The generated sources must exist for their users to parse: building the type library makes
# them (a compile error there is the build's business, not the lint's).
cmake --build "$dir" --target zel_type -- -k 0 >/dev/null 2>&1 || true

if [ "$#" -gt 0 ]; then
  files=("$@")
else
  # Every tracked source the build compiles (the benchmarks and fuzz targets included).
  compiled=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$dir/compile_commands.json" | sort -u)
  mapfile -t files < <(git ls-files '*.cpp' | while read -r f; do
    if grep -qxF "$PWD/$f" <<<"$compiled"; then echo "$f"; fi
  done)
fi
jobs="${BRISQUEL_JOBS:-$(nproc)}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 8 clang-tidy -p "$dir" --quiet 2>/dev/null >"$log" || true
if grep -qE "(warning|error):" "$log"; then
  # A header's finding comes once per file that includes it: each is shown once, with its notes.
  awk '/(warning|error):/ { show = !seen[$0]++ } show' "$log"
  echo "lint: $(grep -E '(warning|error):' "$log" | sort -u | wc -l) findings" >&2
  exit 1
fi
echo "lint: ${#files[@]} files clean"
