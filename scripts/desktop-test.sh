#!/usr/bin/env bash
# Runs one desktop test on a display of its own: a fresh Xvfb on a free display number,
# a private D-Bus session, and with --wm an openbox window manager. Exits with the test's code.
set -u
wm=0
if [ "${1:-}" = "--wm" ]; then wm=1; shift; fi

. "$(dirname "$0")/start-xvfb.sh"
if ! start_xvfb; then echo "desktop-test: could not start Xvfb" >&2; exit 1; fi
trap 'kill $XVFB_PID 2>/dev/null; wait $XVFB_PID 2>/dev/null' EXIT

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$(mktemp -d)
# The program writes its start-at-login entry under the config home: never the user's own.
export XDG_CONFIG_HOME=$(mktemp -d)
export VELLICOR_TEST_WM=$wm
dbus-run-session -- bash -c '
  if [ "$VELLICOR_TEST_WM" = 1 ]; then
    openbox >/dev/null 2>&1 &
    for _ in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
  fi
  "$@"; rc=$?
  [ "$VELLICOR_TEST_WM" = 1 ] && kill %1 2>/dev/null
  exit $rc' desktop-test "$@"
rc=$?
rm -rf "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
exit $rc
