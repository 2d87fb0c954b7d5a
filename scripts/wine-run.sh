#!/usr/bin/env bash
# Runs a Windows executable under wine. The mingw build's tests get the build folder's own
# prefix (WINEPREFIX=<build>/wineprefix, set by CTest); by hand the prefix defaults to
# $XDG_CACHE_HOME/vellicor/wineprefix, never a folder of the source tree.
set -u
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/vellicor/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$(dirname "$WINEPREFIX")"
exec wine "$@"
