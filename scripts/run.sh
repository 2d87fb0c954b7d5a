#!/usr/bin/env bash
# Installs what running needs (scripts/setup.sh run), builds vellicor in the release
# configuration (without tests and benchmarks) and starts it with the given arguments.
# Without a display it starts a virtual one (Xvfb) for the application.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh run
# The preset turns tests and benchmarks on again when it is used by hand.
cmake --preset release -DVELLICOR_TESTS=OFF -DVELLICOR_BENCH=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target vellicor

# Qt wants a private runtime folder; a session without one (ssh, a container) gets its own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime="${TMPDIR:-/tmp}/vellicor-runtime-$(id -u)"
  if ! mkdir -m 0700 "$runtime" 2>/dev/null; then
    if [ -L "$runtime" ] || [ ! -d "$runtime" ] || [ "$(stat -c %u "$runtime")" != "$(id -u)" ]; then
      runtime=$(mktemp -d)
    fi
    chmod 0700 "$runtime"
  fi
  export XDG_RUNTIME_DIR=$runtime
fi

if [ -z "${DISPLAY:-}" ]; then
  . scripts/start-xvfb.sh
  if ! start_xvfb; then
    echo "run: no display and Xvfb did not start" >&2
    exit 1
  fi
  trap 'kill $XVFB_PID 2>/dev/null' EXIT
  echo "no display: started Xvfb on $DISPLAY"
fi
"$root/build/release/bin/vellicor" "$@"
