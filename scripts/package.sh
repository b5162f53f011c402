#!/usr/bin/env bash
# Builds the Debian binary package (and its -dbgsym package) from a copy of the committed tree
# and checks it with lintian:
#   scripts/package.sh [output folder]    (default: build-deb/)
# The packages and lintian's report land in the output folder. Needs the packages of
# scripts/install-deps.sh (dpkg-dev, debhelper, lintian and the build dependencies).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build-deb}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/brisquel"
git archive HEAD | tar -x -C "$work/brisquel"
(cd "$work/brisquel" && dpkg-buildpackage -us -uc -b -j"${BRISQUEL_JOBS:-$(nproc)}")
cp "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out"/
echo "== lintian"
lintian --fail-on error "$out"/brisquel_*.changes | tee "$out/lintian.txt"
ls -l "$out"/*.deb
