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
  for n in $(seq 20 49); do
    if [ ! -e "/tmp/.X${n}-lock" ]; then
      Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb=$!
      trap 'kill $xvfb 2>/dev/null' EXIT
      sleep 0.5
      export DISPLAY=":$n"
      echo "no display: started Xvfb on :$n"
      break
    fi
  done
fi
"$root/build/release/bin/vellicor" "$@"
