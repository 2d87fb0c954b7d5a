#!/usr/bin/env bash
# Builds the release preset and runs the start-up benchmark on a private desktop: Xvfb,
# openbox, a session bus and an unlocked keyring (the history is encrypted).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target startup_bench -j "$(nproc)" >/dev/null
. scripts/start-xvfb.sh
start_xvfb
trap 'kill $XVFB_PID 2>/dev/null' EXIT
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
dbus-run-session -- bash -c '
  openbox >/dev/null 2>&1 &
  keyring_home=$(mktemp -d)
  printf pw | HOME=$keyring_home XDG_DATA_HOME=$keyring_home gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$0" "$@"' build/release/bin/startup_bench "$@"
