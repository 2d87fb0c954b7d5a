#!/usr/bin/env bash
# Installs every Debian package the build, the application and the test tiers need.
# Idempotent: when everything is present it installs nothing and returns in seconds.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config libclang-rt-14-dev
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-qpa-plugins libgl-dev libgl1-mesa-dri
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qttest qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qml6-module-qtquick-shapes
  qt6-svg-dev qt6-l10n-tools
  xvfb xauth x11-utils xdotool xclip libx11-dev libxtst-dev libxi-dev libxcb1-dev libxcb-keysyms1-dev
  openbox trayer imagemagick xcompmgr
  g++-mingw-w64-x86-64 wine wine64 googletest libgtest-dev libgmock-dev libbenchmark-dev
  libxxhash-dev libssl-dev nlohmann-json3-dev libsqlite3-dev libleveldb-dev zlib1g-dev
  qtkeychain-qt6-dev libsecret-1-dev libsecret-tools gnome-keyring dbus-daemon dbus-x11 dunst
  fonts-material-design-icons-iconfont qt6-translations-l10n fonts-wqy-microhei
  python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${#missing[@]} package(s): ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
