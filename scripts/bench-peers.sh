#!/usr/bin/env bash
# Vellicor and the peer clipboard manager (Debian's copyq) side by side: the same 10,000 x 1 KB
# text history, the same machine, the same run. Installs the peer through apt-get when it is
# missing (as root, or with sudo); the application's set-up and the test tiers never do.
# Builds the release preset, runs bench/peers' peers_bench RUNS times (default 3), each on a
# fresh private desktop (Xvfb, openbox, a session bus, an unlocked keyring), and prints the
# medians over the runs with the ratios Vellicor / peer.
#   scripts/bench-peers.sh [RUNS]
# BENCH_FILTER picks benchmarks by name (Google Benchmark's filter); QT_QUICK_BACKEND=rhi makes
# Vellicor draw with OpenGL where it would choose the software renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${1:-3}

if ! command -v copyq >/dev/null || ! dpkg -s copyq-plugins >/dev/null 2>&1; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "bench-peers: installing copyq needs root or sudo" >&2; exit 1; }
    SUDO=(sudo)
  fi
  echo "bench-peers: installing the peer (copyq)"
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends copyq copyq-plugins >/dev/null
fi
for tool in Xvfb xclip openbox gnome-keyring-daemon dbus-run-session jq; do
  command -v "$tool" >/dev/null || { echo "bench-peers: $tool is missing (scripts/setup.sh test)" >&2; exit 1; }
done

cmake --preset release >/dev/null
cmake --build --preset release --target peers_bench -j "${BUILD_JOBS:-3}" >/dev/null

out=$(mktemp -d)
. scripts/start-xvfb.sh
sampler=""
cleanup() {
  [ -n "$sampler" ] && kill "$sampler" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
trap cleanup EXIT
# The load average every 5 s while the runs go on.
(while :; do cut -d' ' -f1 /proc/loadavg >>"$out/load"; sleep 5; done) &
sampler=$!

for run in $(seq 1 "$runs"); do
  echo "bench-peers: run $run of $runs"
  start_xvfb || { echo "bench-peers: no Xvfb" >&2; exit 1; }
  QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$(mktemp -d) dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 &
    keyring_home=$(mktemp -d)
    printf pw | HOME=$keyring_home XDG_DATA_HOME=$keyring_home gnome-keyring-daemon --unlock --components=secrets >/dev/null
    BENCH_XSERVER_PID='"$XVFB_PID"' "$0" "$@"' build/release/bin/peers_bench --benchmark_out="$out/run$run.json" \
      --benchmark_out_format=json --benchmark_filter="${BENCH_FILTER:-.}" 2>&1 | grep -v "fd limit"
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
done

# Medians over the runs of each run's figure (a Google Benchmark mean over its iterations); the
# ratio is that of the medians, followed by the ratios of the single runs.
jq -rs --arg cpu "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')" \
  --arg nproc "$(nproc)" --arg runs "$runs" \
  --arg load "$(sort -n "$out/load" | awk '{a[NR]=$1} END {printf "%s to %s, median %s", a[1], a[NR], a[int((NR+1)/2)]}')" '
  def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                     else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def r2: . * 100 | round / 100;
  . as $runs
  | def one($run; name; f): [$run.benchmarks[] | select((.name | split("/")[0]) == name and .error_occurred != true) | f] | first;
  def fig(name; f): [$runs[] | one(.; name; f) | select(. != null)] | if length == 0 then null else median end;
  def ratio($a; $b): if $a == null or $b == null then "—" elif $b == 0 then "—" else $a / $b | r2 | tostring end;
  def shown: if . == null then "—" else r2 | tostring end;
  def row2(what; vname; vf; pname; pf; goal; ok):
    fig(vname; vf) as $v | fig(pname; pf) as $p
    | [$runs[] | ratio(one(.; vname; vf); one(.; pname; pf))] as $each
    | "| \(what) | \($v | shown) | \($p | shown) | \(ratio($v; $p)) (\($each | join(", "))) | \(goal) | \(if $v == null or $p == null then "—" elif ([$v, $p] | ok) then "met" else "not met" end) |";
  def row(what; vname; pname; f; goal; ok): row2(what; vname; f; pname; f; goal; ok);
  fig("BareWindow"; .peak_rss_MiB) as $bare
  | "Machine: \($nproc) x \($cpu); load average during the runs \($load); medians of \($runs | length) runs.",
    "",
    "| measure | Vellicor | copyq | Vellicor / copyq (each run) | goal | |",
    "|---|---|---|---|---|---|",
    row("launch → ready (ms)"; "VellicorReady"; "PeerReady"; .real_time; "≤ 0.5×"; .[0] <= 0.5 * .[1]),
    row("peak RSS, window shown (MiB)"; "VellicorReady"; "PeerReady"; .peak_rss_MiB;
        "≤ bare window + 25 (bare: \($bare | r2))"; .[0] <= $bare + 25),
    row("copy → stored, median of 15 (ms)"; "VellicorCopyToStored"; "PeerCopyToStored"; .median_ms; "≤ 0.2×"; .[0] <= 0.2 * .[1]),
    row("search, one filter change (ms)"; "VellicorSearch"; "PeerSearch"; .real_time; "≤ 0.2×"; .[0] <= 0.2 * .[1]),
    row("bytes on disk (MiB)"; "VellicorReady"; "PeerReady"; .disk_MiB; "—"; true),
    row("private memory, every process, shown (MiB)"; "VellicorDay"; "PeerDay"; .private_shown_MiB; "≤ 0.8×"; .[0] <= 0.8 * .[1]),
    row("PSS, every process, shown (MiB)"; "VellicorDay"; "PeerDay"; .pss_shown_MiB; "—"; true),
    row("private memory after 15 copies and 24 keystrokes (MiB)"; "VellicorDay"; "PeerDay"; .private_used_MiB; "≤ 0.8×"; .[0] <= 0.8 * .[1]),
    row("private memory, hidden 35 s after the show (MiB)"; "VellicorDay"; "PeerDay"; .private_hidden_MiB; "—"; true),
    row("private memory after the idle period (MiB)"; "VellicorDay"; "PeerDay"; .private_idle_MiB; "—"; true),
    row("idle, hidden, pointer still: CPU (ms)"; "VellicorDay"; "PeerDay"; .idle_cpu_ms; "≤ 1×"; .[0] <= .[1]),
    row("idle, hidden: voluntary context switches"; "VellicorDay"; "PeerDay"; .idle_wakeups; "≤ 1×"; .[0] <= .[1]),
    row("idle, hidden: the X server'"'"'s context switches"; "VellicorDay"; "PeerDay"; .idle_xserver_wakeups; "—"; true),
    row("started at login: private memory (MiB)"; "VellicorLogin"; "PeerLogin"; .private_login_MiB; "≤ 0.6×"; .[0] <= 0.6 * .[1]),
    row("started at login: idle CPU (ms)"; "VellicorLogin"; "PeerLogin"; .idle_cpu_ms; "≤ 1×"; .[0] <= .[1]),
    row("started at login: voluntary context switches"; "VellicorLogin"; "PeerLogin"; .idle_wakeups; "≤ 1×"; .[0] <= .[1]),
    row("still screen after 200 copies: CPU over 10 s (ms)"; "VellicorBurst"; "PeerBurst"; .still_cpu_ms; "≤ 1×"; .[0] <= .[1]),
    row2("started at login: launch → ready (ms; the peer: its ready)"; "VellicorLogin"; .ready_ms; "PeerReady"; .real_time; "≤ 0.5×"; .[0] <= 0.5 * .[1]),
    row("started at login, then shown: private memory (MiB)"; "VellicorLogin"; "PeerLogin"; .private_login_shown_MiB; "—"; true),
    row("hotkey → frame, first show after a login start (ms)"; "VellicorLogin"; "PeerLogin"; .hotkey_to_first_frame_ms; "—"; true),
    row("hotkey → frame, 2 s after a hide (ms)"; "VellicorDay"; "PeerDay"; .hotkey_to_frame_warm_ms; "—"; true),
    row("hotkey → frame, hidden past the release and idle (ms)"; "VellicorDay"; "PeerDay"; .hotkey_to_frame_released_ms; "—"; true),
    row("second start → frame, 2 s after a hide (ms)"; "VellicorDay"; "PeerDay"; .show_to_frame_warm_ms; "—"; true),
    row("second start → frame, hidden past the release (ms)"; "VellicorDay"; "PeerDay"; .show_to_frame_released_ms; "—"; true),
    "",
    "Bare window: OpenGL \(fig("BareWindow"; .real_time) | shown) ms to its first frame, peak RSS \($bare | shown) MiB; software renderer \(fig("BareWindowSoftware"; .real_time) | shown) ms, \(fig("BareWindowSoftware"; .peak_rss_MiB) | shown) MiB.",
    "",
    "Idle period: \(env.BENCH_IDLE_S // "60") s.",
    "",
    "copyq client round trip (included once in its ready and copy → stored): \(fig("PeerReady"; .client_ms) | r2) ms"
' "$out"/run*.json | sed 's/| — | met |/| — | |/'
echo "bench-peers: raw results in $out"
