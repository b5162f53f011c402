#!/usr/bin/env bash
# The quick checks of what an install gives a desktop:
#   scripts/package-check.sh [build dir]
# the desktop entry and the AppStream metainfo validate, the manual pages render without
# warnings, and an install of the build into a temporary prefix holds the expected files and
# runs from there (the installed program finds its libraries and its licence notices).
# The Debian package itself is built by scripts/package.sh (slower: a build of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
status=0
fail() { echo "package-check: $*" >&2; status=1; }

echo "== desktop entry and metainfo"
desktop-file-validate data/org.brisquel.Brisquel.desktop || fail "desktop-file-validate failed"
appstreamcli validate --no-net data/org.brisquel.Brisquel.metainfo.xml || fail "appstreamcli validate failed"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
echo "== install into $prefix"
cmake --install "$dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$dir/CMakeCache.txt")
expected=(bin/brisquel bin/brisquel-runner
  share/applications/org.brisquel.Brisquel.desktop share/metainfo/org.brisquel.Brisquel.metainfo.xml
  share/icons/hicolor/scalable/apps/org.brisquel.Brisquel.svg
  share/man/man1/brisquel.1 share/man/man1/brisquel-runner.1)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/org.brisquel.Brisquel.png")
done
for library in ZelApp ZelDispatch ZelGlContext ZelGlPool ZelHeap ZelSurface ZelUnicode; do
  expected+=("$libdir/brisquel/lib$library.so.0")
  [ -e "$prefix/$libdir/brisquel/lib$library.so" ] && fail "$libdir/brisquel/lib$library.so: a development link in the install"
done
for file in "${expected[@]}"; do
  [ -e "$prefix/$file" ] || fail "missing from the install: $file"
done
licenses="$prefix/$libdir/brisquel/Zel.framework/Versions/2/Documentation/Licenses"
[ -n "$(ls -A "$licenses" 2>/dev/null)" ] || fail "no licence notices in $licenses"
notices=$("$prefix/bin/brisquel" --zel-licenses | grep -c '^=== ' || true)
[ "$notices" -gt 0 ] || fail "the installed program prints no licence notices"
echo "install: ${#expected[@]} files present, $notices licence notices printed"

echo "== manual pages"
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    fail "$(basename "$page") renders with warnings:"
    echo "$warnings" >&2
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" | grep -q . || fail "$(basename "$page") renders empty"
done

[ "$status" -eq 0 ] && echo "package-check: all passed"
exit "$status"
