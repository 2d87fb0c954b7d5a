#!/usr/bin/env bash
# Runs a Windows executable under wine with the build folder's own prefix.
# WINEPREFIX defaults to build/mingw/wineprefix beside this script's project.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/mingw/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
