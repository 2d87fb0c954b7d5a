#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing, through apt-get (as root, or with sudo).
#   setup.sh run    what building the release configuration and running vellicor need
#   setup.sh test   that plus the test tiers: sanitizers, mingw-w64 and wine, desktop tools
#                   (the default)
# Idempotent: when everything is present it installs nothing and returns in seconds.
set -euo pipefail

# Build and run: compiler and CMake, Qt 6 with the QML modules the views import, the X11 and
# crypto libraries, a virtual display for machines without one, the CJK font and Qt's own
# translations. The icon fonts are bundled (assets/fonts): no system icon font.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-qpa-plugins libgl-dev libgl1-mesa-dri
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform
  qml6-module-qtquick-shapes
  qt6-svg-dev
  libx11-dev libxtst-dev libxi-dev libxcb1-dev libxcb-keysyms1-dev xvfb xauth dbus-x11
  libxxhash-dev libssl-dev nlohmann-json3-dev zlib1g-dev
  fonts-wqy-microhei qt6-translations-l10n
)

# Tests and tools: GoogleTest and Google Benchmark with the benchmark peers, clang for the
# sanitizer and fuzz tiers, mingw-w64 and wine for the Windows runner, the desktop tier's X11
# tools, window manager, tray, compositor, keyring and notification daemon, and the font tool
# that draws the application's own icon glyph and cuts the icon font subsets; the packaging
# test's validators (menu entry, metainfo, lintian) and dpkg-shlibdeps for the package;
# mmdebstrap for the fresh-system install check (scripts/check-fresh-install.sh).
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libleveldb-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 wine wine64
  qml6-module-qttest qt6-l10n-tools
  x11-utils xdotool xclip openbox trayer xcompmgr imagemagick
  libsecret-tools gnome-keyring dbus-daemon dunst
  python3-fonttools
  desktop-file-utils appstream lintian dpkg-dev file mmdebstrap
)

purpose=${1:-test}
case "$purpose" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: setup.sh [run|test]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "setup: needs Debian 12 (dpkg and apt-get)" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${#missing[@]} package(s) for $purpose: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: installing packages needs root or sudo; run as root or install sudo" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
if ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq; then
  echo "setup: apt-get update failed (is the package registry reachable?)" >&2
  exit 1
fi
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
