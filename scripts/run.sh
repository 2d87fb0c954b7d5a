#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts vellicor.
# Without a display it starts a virtual one (Xvfb) for the application.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vellicor
if [ -z "${DISPLAY:-}" ]; then
  . scripts/start-xvfb.sh
  start_xvfb
  trap 'kill $XVFB_PID 2>/dev/null' EXIT
  echo "no display: started Xvfb on $DISPLAY"
fi
"$root/build/release/bin/vellicor" "$@"
