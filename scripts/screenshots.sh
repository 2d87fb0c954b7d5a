#!/usr/bin/env bash
# Draws every screen of the program to PNG files under Xvfb (GLX through Mesa):
#   scripts/screenshots.sh [OUT_DIR [NAME_PREFIX...]]
# OUT_DIR defaults to build/screenshots. Builds the debug preset's vellicor_screens first. Exits
# non-zero when a scene fails or QML prints a warning.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
[ $# -gt 0 ] && shift
cd "$root"
if [ ! -f build/debug/CMakeCache.txt ]; then
  cmake --preset debug >/dev/null
fi
cmake --build --preset debug --target vellicor_screens -j "$(nproc)" >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)
exec bash scripts/desktop-test.sh build/debug/bin/vellicor_screens "$out" "$@"
