#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 as a user does, and starts it there:
#   scripts/check-fresh-install.sh PACKAGE.deb [OUT_DIR [ROOT_DIR]]
# Makes a minimal bookworm root with mmdebstrap (from the package registry apt uses), runs
# `apt-get install ./PACKAGE.deb` in it, starts /usr/bin/vellicor from the root on a virtual
# display of its own and saves the screen to OUT_DIR/fresh-install.png (default build/). Fails
# when apt cannot resolve the package, the program does not start or shows no window. With
# ROOT_DIR the root is kept there, and a root already there is used again as it is.
# Needs root (chroot), mmdebstrap (scripts/setup.sh test), Xvfb and ImageMagick's import;
# takes some minutes (the root and the Qt libraries are downloaded), so CI does not run it.
set -euo pipefail
deb=$(realpath "${1:?usage: check-fresh-install.sh PACKAGE.deb [OUT_DIR [ROOT_DIR]]}")
root_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${2:-$root_dir/build}" && cd "${2:-$root_dir/build}" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "check-fresh-install: needs root (chroot)" >&2; exit 1; }
command -v mmdebstrap >/dev/null || { echo "check-fresh-install: needs mmdebstrap" >&2; exit 1; }

work=$(mktemp -d)
root=${3:-$work/root}
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  for m in "$root/proc" "$root/dev"; do mountpoint -q "$m" && umount -l "$m"; done
  rm -rf "$work"
}
trap cleanup EXIT

# The root and the install: apt-get resolves the package's Depends (and Recommends, as it
# does for a user) from the registry alone; nothing of this machine is copied in.
start=$SECONDS
[ -x "$root/usr/bin/vellicor" ] || mmdebstrap --variant=apt --mode=root --skip=cleanup/apt/lists \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/$(basename "$deb")" \
  bookworm "$root" \
  "deb http://deb.debian.org/debian bookworm main" \
  "deb http://deb.debian.org/debian bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main"
echo "check-fresh-install: root made and package installed in $((SECONDS - start)) s"
chroot "$root" dpkg-query -W -f='${Package} ${Version} ${Status}\n' vellicor

# A display on this machine; the program in the root reaches it through the server's abstract
# socket (the root shares the network namespace).
. "$root_dir/scripts/start-xvfb.sh"
start_xvfb || { echo "check-fresh-install: could not start Xvfb" >&2; exit 1; }
xvfb=$XVFB_PID
mount --bind /proc "$root/proc"
mount --bind /dev "$root/dev"
mkdir -p -m 0700 "$root/tmp/runtime"
log=$work/vellicor.log
chroot "$root" env -i HOME=/root PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
  XDG_RUNTIME_DIR=/tmp/runtime QT_QPA_PLATFORM=xcb LANG=C.UTF-8 vellicor >"$log" 2>&1 &
app=$!
window=
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --class VELLICOR-5B3E9C1A 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
sleep 2  # docked and drawn
import -display "$DISPLAY" -window root "$out/fresh-install.png" || true
kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true
sed 's/^/    /' "$log" | head -40
failed=0
if [ -z "$window" ]; then
  echo "check-fresh-install: FAIL: no window of vellicor" >&2
  failed=1
fi
if grep -E -q "is not installed|module .* not found|failed to load|Cannot load library|Could not load the Qt platform plugin" "$log"; then
  echo "check-fresh-install: FAIL: the log reports a missing piece" >&2
  failed=1
fi
[ "$failed" = 0 ] || exit 1
echo "check-fresh-install: ok; the screen is in $out/fresh-install.png"
