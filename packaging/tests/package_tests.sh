#!/usr/bin/env bash
# The installed program and its Debian package, from a built tree:
#   package_tests.sh BUILD_DIR APP_ID VERSION
# Runs on a display of its own (scripts/desktop-test.sh --wm). Installs the build into a
# temporary prefix, checks the layout and the metadata, builds the package with CPack, runs
# lintian on it, extracts it into a throw-away root and starts the program from there.
set -u
build=$1 app_id=$2 version=$3
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
# check DESCRIPTION COMMAND...: runs the command, its output shown only when it fails.
check() {
  local what=$1; shift
  local out
  if out=$("$@" 2>&1); then pass "$what"; else fail "$what"; echo "$out" | sed 's/^/     /' | head -40; fi
}

# --- cmake --install into a prefix --------------------------------------------------------
prefix=$work/prefix
check "cmake --install into a temporary prefix" cmake --install "$build" --prefix "$prefix"

for f in bin/vellicor lib/vellicor/libvellicor_app.so \
         share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$app_id.svg \
         share/icons/hicolor/symbolic/apps/$app_id-symbolic.svg \
         share/vellicor/assets/img/app_icon-256.png share/vellicor/assets/img/tray_icon_white.ico \
         share/vellicor/assets/img/tray_icon_black.ico share/doc/vellicor/copyright; do
  if [ -f "$prefix/$f" ]; then pass "installs $f"; else fail "installs $f"; fi
done
[ -x "$prefix/bin/vellicor" ] || fail "bin/vellicor is executable"

# Every theme size is a PNG of that size.
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  if file "$png" 2>/dev/null | grep -q "PNG image data, $size x $size,"; then
    pass "icon ${size}x${size}"
  else
    fail "icon ${size}x${size}: $(file "$png" 2>&1)"
  fi
done

# The executable finds its library relative to itself, never in the build tree.
runpath=$(readelf -d "$prefix/bin/vellicor" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
if [ "$runpath" = '$ORIGIN/../lib/vellicor' ]; then pass "RUNPATH is relative"; else fail "RUNPATH '$runpath'"; fi
resolved=$(ldd "$prefix/bin/vellicor" | awk '/libvellicor_app.so/ { print $3 }')
if [ -n "$resolved" ] && [ "$(realpath "$resolved")" = "$(realpath "$prefix/lib/vellicor/libvellicor_app.so")" ]; then
  pass "the installed library resolves"
else
  fail "the installed library resolves: '$resolved'"
fi
if grep -q -F "$build" "$prefix/share/applications/$app_id.desktop" "$prefix/share/metainfo/$app_id.metainfo.xml"; then
  fail "installed files name the build tree"
fi

check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$app_id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net --explain \
  "$prefix/share/metainfo/$app_id.metainfo.xml"
# The menu entry names the installed program and an icon of the theme.
grep -qx "Exec=vellicor" "$prefix/share/applications/$app_id.desktop" || fail "Exec=vellicor"
grep -qx "Icon=$app_id" "$prefix/share/applications/$app_id.desktop" || fail "Icon=$app_id"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" \
  || fail "the metainfo lists release $version"

# --- the Debian package -------------------------------------------------------------------
deb=$work/deb/vellicor_${version}_amd64.deb
check "cpack -G DEB" cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb"
if [ -f "$deb" ]; then pass "package file $(basename "$deb")"; else fail "no $deb"; ls "$work/deb"; fi
depends=$(dpkg-deb -f "$deb" Depends 2>/dev/null)
for needed in 'libqt6quick6 (>=' 'libc6 (>=' 'libssl3 (>=' qml6-module-qtquick-controls \
              qml6-module-qtquick-dialogs qt6-qpa-plugins fonts-wqy-microhei; do
  case "$depends" in
    *"$needed"*) pass "Depends: $needed" ;;
    *) fail "Depends lacks $needed: $depends" ;;
  esac
done
lint=$(lintian --tag-display-limit 0 "$deb" 2>&1)
if echo "$lint" | grep -q '^E: '; then
  fail "lintian reports errors"; echo "$lint" | grep '^E: ' | sed 's/^/     /'
else
  pass "lintian: no errors"
fi
echo "$lint" | grep '^W: ' | sed 's/^/     lintian /'

# --- the package's program, started from a throw-away root ----------------------------------
root=$work/root
check "dpkg -x" dpkg -x "$deb" "$root"
home=$work/home
mkdir -p "$home/data/vellicor" "$home/config"
printf '{"format": 1, "values": {"history_encryption": {"bool": false}}}' \
  >"$home/data/vellicor/preferences.json"
HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config LD_LIBRARY_PATH= \
  "$root/usr/bin/vellicor" >"$work/vellicor.log" 2>&1 &
pid=$!

window=
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --class VELLICOR-5B3E9C1A 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -n "$window" ]; then pass "the extracted program shows its window"; else fail "no window"; fi
# It runs from the extracted root: its library and assets, nothing of the build tree.
if grep -q "$root/usr/lib/vellicor/libvellicor_app.so" "/proc/$pid/maps" 2>/dev/null; then
  pass "the program loaded the package's library"
else
  fail "the program loaded the package's library"
fi
if grep -q -F "$build" "/proc/$pid/maps" 2>/dev/null; then fail "the program maps files of the build tree"; fi

if [ -n "$window" ]; then
  # The window has drawn its views (the QML modules were found), not an empty surface.
  sleep 1
  colours=0
  if import -window "$window" "$work/window.png" 2>/dev/null; then
    colours=$(convert "$work/window.png" -format %k info: 2>/dev/null || echo 0)
  fi
  if [ "$colours" -gt 20 ]; then pass "the window shows its views ($colours colours)"; else fail "the window is blank ($colours colours)"; fi
fi
if grep -E -q "is not installed|module .* not found|QQmlApplicationEngine failed|Cannot load library" "$work/vellicor.log"; then
  fail "the program's log reports a missing piece"; sed 's/^/     /' "$work/vellicor.log" | head -40
fi

# The start-at-login entry it writes names the program that runs, not the build tree.
autostart=$home/config/autostart/vellicor.desktop
for _ in $(seq 1 50); do [ -f "$autostart" ] && break; sleep 0.1; done
if grep -qx "Exec=\"$root/usr/bin/vellicor\" /startup" "$autostart" 2>/dev/null; then
  pass "the start-at-login entry names the installed program"
else
  fail "start-at-login entry: $(cat "$autostart" 2>&1)"
fi

if ! kill -0 "$pid" 2>/dev/null; then
  fail "the program ended early"; sed 's/^/     /' "$work/vellicor.log" | tail -20
fi

echo "packaging: $failures failure(s)"
[ "$failures" -eq 0 ]
