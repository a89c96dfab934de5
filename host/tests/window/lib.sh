# Shared helpers for the host's window tests. Each test runs one host process on the X display
# in $DISPLAY (scripts/test-host.sh starts Xvfb and openbox) with a private profile directory.
set -euo pipefail

HOST_BIN="$1"
TEST_HOST_BIN="$2"

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: skipped"
  exit 77
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orlo-window-test.XXXXXX")
export XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"
REPORT="$WORK/report.txt"
STDERR="$WORK/stderr.txt"
: >"$REPORT"
HOST_PID=""

cleanup() {
  if [ -n "$HOST_PID" ] && kill -0 "$HOST_PID" 2>/dev/null; then
    kill "$HOST_PID" 2>/dev/null || true
    wait "$HOST_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK" 2>/dev/null || rm -rf "$WORK" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- report" >&2
  cat "$REPORT" >&2 || true
  echo "--- host stderr" >&2
  cat "$STDERR" >&2 || true
  exit 1
}

# start_host BINARY [START_PATH]: starts the host in the background.
start_host() {
  local bin="$1" start="${2:-}"
  ORLO_TEST_REPORT="$REPORT" ORLO_TEST_START="$start" "$bin" 2>"$STDERR" &
  HOST_PID=$!
}

# wait_report REGEX [SECONDS]: waits until a report line matches.
wait_report() {
  local pattern="$1" limit="${2:-40}" i
  for ((i = 0; i < limit * 4; i++)); do
    if grep -Eq -- "$pattern" "$REPORT"; then return 0; fi
    kill -0 "$HOST_PID" 2>/dev/null || fail "host exited while waiting for /$pattern/"
    sleep 0.25
  done
  fail "no report line matching /$pattern/ within ${limit}s"
}

report_line() { grep -E -- "$1" "$REPORT" | head -1; }

# host_windows: the visible top-level windows of the host process, one id a line.
host_windows() { xdotool search --onlyvisible --pid "$HOST_PID" 2>/dev/null || true; }

# wait_windows COUNT [SECONDS]
wait_windows() {
  local count="$1" limit="${2:-40}" i
  for ((i = 0; i < limit * 4; i++)); do
    if [ "$(host_windows | wc -l)" -eq "$count" ]; then return 0; fi
    sleep 0.25
  done
  fail "expected $count windows, found $(host_windows | wc -l)"
}

# wait_exit SECONDS: waits for the host to end; its exit code goes to EXIT_CODE ("running"
# when it is still alive). Not for use in a subshell: only this shell can wait for the host.
EXIT_CODE=""
wait_exit() {
  local limit="$1" i
  EXIT_CODE="running"
  for ((i = 0; i < limit * 4; i++)); do
    if ! kill -0 "$HOST_PID" 2>/dev/null; then
      EXIT_CODE=0
      wait "$HOST_PID" || EXIT_CODE=$?
      HOST_PID=""
      return 0
    fi
    sleep 0.25
  done
}

# The OS close request (WM_DELETE_WINDOW through the window manager's Alt+F4).
close_request() {
  local window="$1"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers alt+F4
}

# save_dialog KEY: waits for a new save dialog of the host ("Save File", not the one answered
# before) and presses KEY in it: Return saves under the name it offers, Escape cancels.
LAST_SAVE_DIALOG=""
save_dialog() {
  local key="$1" dialog="" i
  for ((i = 0; i < 160; i++)); do
    dialog=$(xdotool search --onlyvisible --name "^Save File$" 2>/dev/null | grep -vx "${LAST_SAVE_DIALOG:-none}" | head -1 || true)
    [ -n "$dialog" ] && break
    kill -0 "$HOST_PID" 2>/dev/null || fail "host exited while waiting for the save dialog"
    sleep 0.25
  done
  [ -n "$dialog" ] || fail "no save dialog"
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || xdotool windowfocus --sync "$dialog"
  xdotool key --clearmodifiers "$key"
  LAST_SAVE_DIALOG="$dialog"
}
