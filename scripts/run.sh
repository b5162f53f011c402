#!/usr/bin/env bash
# Installs what the project needs, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The program and the runner: everything "cmake --install build" installs.
bash scripts/build.sh default brisquel brisquel-runner
exec build/bin/brisquel "$@"
