#!/usr/bin/env bash
# Installs what is missing (scripts/setup.sh test), builds three presets once each and runs
# every test tier:
#   debug  everything, g++ with warnings fatal:
#            unit     native GoogleTest executables, no display
#            desktop  tests on their own Xvfb displays inside dbus-run-session
#   asan   clang with AddressSanitizer and UBSan, only the target sanitize_tests:
#            asan     the unit tests of app/store, app/core, platform/channel,
#                     platform/linux/securestore, runner/common
#            fuzz     libFuzzer targets for a bounded time
#   mingw  the Windows runner, cross-compiled:
#            wine     mingw-w64 executables under wine on Xvfb
# Prints a summary line per tier with its time and exits non-zero when anything failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh test || { echo "setup failed"; exit 1; }

jobs=$(nproc)
declare -a summary=()
total_pass=0
total_fail=0
status=0

started=$SECONDS
phase_start=$SECONDS
# The seconds since the last call, for the summary.
lap() { local now=$SECONDS; echo "$((now - phase_start)) s"; phase_start=$now; }

build() { # preset [targets...]
  local preset=$1; shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  echo "=== build: $preset"
  phase_start=$SECONDS
  if ! cmake --preset "$preset" >"build-$preset.log" 2>&1; then
    cat "build-$preset.log"; echo "configure of $preset failed"; return 1
  fi
  if ! cmake --build --preset "$preset" -j "$jobs" "${targets[@]}" >>"build-$preset.log" 2>&1; then
    grep -E -B2 -A12 'error|FAILED' "build-$preset.log" | head -150; echo "build of $preset failed"
    return 1
  fi
  rm -f "build-$preset.log"
  summary+=("build $preset: $(lap)")
}

tier() { # name preset label [ctest args...]
  local name=$1 preset=$2 label=$3; shift 3
  echo "=== tier: $name"
  phase_start=$SECONDS
  local out
  out=$(cd "build/$preset" && ctest -L "^${label}\$" --output-on-failure "$@" 2>&1)
  local rc=$?
  echo "$out" | tail -n 60
  if echo "$out" | grep -q 'No tests were found'; then
    summary+=("$name: skipped (no tests)")
    return
  fi
  local line pass fail totaln
  line=$(echo "$out" | grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' | tail -n 1)
  if [ -z "$line" ]; then
    summary+=("$name: did not finish (ctest exit $rc)")
    status=1; total_fail=$((total_fail + 1)); return
  fi
  fail=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  totaln=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
  pass=$((totaln - fail))
  total_pass=$((total_pass + pass)); total_fail=$((total_fail + fail))
  summary+=("$name: $pass passed, $fail failed ($(lap))")
  if [ "$fail" -ne 0 ] || [ "$rc" -ne 0 ]; then status=1; fi
}

failed_build() { summary+=("$1: build failed"); status=1; total_fail=$((total_fail + 1)); }

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if build debug; then
  tier unit debug unit -j "$jobs"
  # One at a time: these tests drive real windows against timers, and most run serially anyway.
  tier desktop debug desktop -j 1
else
  failed_build unit; failed_build desktop
fi

if build asan sanitize_tests; then
  tier asan asan sanitize -j "$jobs"
  tier fuzz asan fuzz -j "$jobs"
else
  failed_build asan; failed_build fuzz
fi

if build mingw; then
  # Wine's background services must be up before ctest, or they hold its output pipe open.
  export WINEPREFIX="$root/build/mingw/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  . scripts/start-xvfb.sh
  start_xvfb || echo "could not start Xvfb for the wine tier"
  wineserver -p >/dev/null 2>&1
  wine cmd /c exit >/dev/null 2>&1
  tier wine mingw wine -j 1
  wineserver -k >/dev/null 2>&1
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
else
  failed_build wine
fi

echo
echo "=== summary"
for s in "${summary[@]}"; do echo "$s"; done
echo "total: $total_pass passed, $total_fail failed in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
exit $status
