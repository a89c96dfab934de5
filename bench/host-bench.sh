#!/usr/bin/env bash
# Host benchmark: cold start to the page's first paint, and resident memory once idle (RSS
# summed over the host and its WebKit child processes), each beside a bare WebKitGTK window
# that loads the same built page from disk, measured in the same run. Prints ratios.
#
#   bash bench/host-bench.sh [RUNS]      (default 3 runs of each, alternating; medians shown)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"

[ -f build/page/index.html ] || npx vite build --logLevel warn
cmake -S host -B build/host -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/host --parallel "$(nproc)" --target orlo-money-testhost orlo-bare-window >/dev/null

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display" | tr -d '[:space:]')"

now_ms() { date +%s%3N; }

tree_rss_kb() {
  local total=0 pid kb
  for pid in $(descendants "$1") "$1"; do
    kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    total=$((total + ${kb:-0}))
  done
  echo "$total"
}
descendants() {
  local pid
  for pid in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$pid"
    descendants "$pid"
  done
}

# measure NAME: starts one program with a fresh profile, prints "<ms to first paint> <rss kB>".
measure() {
  local name="$1" start line painted
  local report="$work/report-$name.txt"
  rm -rf "$work/profile"
  mkdir -p "$work/profile"
  : >"$report"
  start=$(now_ms)
  if [ "$name" = host ]; then
    XDG_DATA_HOME="$work/profile/data" XDG_CACHE_HOME="$work/profile/cache" ORLO_TEST_REPORT="$report" \
      build/host/orlo-money-testhost 2>/dev/null &
  else
    XDG_DATA_HOME="$work/profile/data" XDG_CACHE_HOME="$work/profile/cache" \
      build/host/orlo-bare-window build/page host/tests/report-script.js >"$report" 2>/dev/null &
  fi
  app_pid=$!
  for _ in $(seq 1 1200); do
    line=$(grep -m1 " first-paint " "$report" || true)
    [ -n "$line" ] && break
    sleep 0.05
  done
  [ -n "$line" ] || { echo "$name: no first paint within 60 s" >&2; exit 1; }
  painted=$(( ${line%% *} - start ))
  sleep 4  # let the page settle before reading memory
  local rss
  rss=$(tree_rss_kb "$app_pid")
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  echo "$painted $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/host.txt"
: >"$work/bare.txt"
for i in $(seq 1 "$runs"); do
  measure bare >>"$work/bare.txt"
  measure host >>"$work/host.txt"
  echo "run $i: bare $(tail -1 "$work/bare.txt"), host $(tail -1 "$work/host.txt") (ms kB)" >&2
done

host_ms=$(cut -d' ' -f1 "$work/host.txt" | median)
bare_ms=$(cut -d' ' -f1 "$work/bare.txt" | median)
host_kb=$(cut -d' ' -f2 "$work/host.txt" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare.txt" | median)
echo "start to first paint: host ${host_ms} ms, bare window ${bare_ms} ms, ratio $(awk "BEGIN {printf \"%.2f\", $host_ms / $bare_ms}") (target <= 1.20)"
echo "idle RSS (all processes): host $((host_kb / 1024)) MiB, bare window $((bare_kb / 1024)) MiB, ratio $(awk "BEGIN {printf \"%.2f\", $host_kb / $bare_kb}") (target <= 1.10)"
