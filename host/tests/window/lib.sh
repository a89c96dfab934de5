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

# The pictures the window tests keep to look at: build/screenshots of the checkout.
SHOTS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/build/screenshots"
mkdir -p "$SHOTS"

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
last_line() { grep -E -- "$1" "$REPORT" | tail -1; }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds (a state of the X server
# or of a file the page cannot report), failing with "WHAT within SECONDS".
wait_until() {
  local limit="$1" what="$2" i
  shift 2
  for ((i = 0; i < limit * 4; i++)); do
    "$@" && return 0
    sleep 0.25
  done
  fail "$what within ${limit}s"
}

# The report script says whether each window's page has the keyboard focus, on every change
# ("main window-focus yes"). Keys typed before the window manager has handed the focus over
# are lost whole, so every typing helper first waits for it.
has_focus() { grep -E "^[0-9]+ $1 window-focus " "$REPORT" | tail -1 | grep -q " yes$"; }

# activate WINDOW LABEL: gives the window the focus through the window manager and waits until
# its page reports having it.
activate() {
  local window="$1" label="$2"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 ||
    xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  wait_until 20 "the $label window did not get the keyboard focus" has_focus "$label"
}

MARK=0
# mark: later waits through wait_new see only lines reported from now on.
mark() { MARK=$(wc -l <"$REPORT"); }

# wait_new REGEX [SECONDS]: waits for a line after the mark.
wait_new() {
  local pattern="$1" limit="${2:-40}" i
  for ((i = 0; i < limit * 4; i++)); do
    if tail -n +"$((MARK + 1))" "$REPORT" | grep -Eq -- "$pattern"; then return 0; fi
    kill -0 "$HOST_PID" 2>/dev/null || fail "host exited while waiting for /$pattern/"
    sleep 0.25
  done
  fail "no new report line matching /$pattern/ within ${limit}s"
}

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

# The main window: the host's largest visible window (a tooltip or popup is a small one).
main_window() {
  local id size best="" most=0
  for id in $(host_windows); do
    size=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w*h+0}' || echo 0)
    if [ "$size" -gt "$most" ]; then
      most="$size"
      best="$id"
    fi
  done
  echo "$best"
}

# focus_main: the main window, once the X server lists it (a query made while another window
# of the host is being destroyed can come back empty), gets the focus.
focus_main() {
  local window=""
  found_main() {
    window=$(main_window)
    [ -n "$window" ]
  }
  wait_until 10 "no main window" found_main
  activate "$window" main
}

# in_window KIND LABEL: whether the newest reported place of the main page's control lies
# well inside a window of the default size (clear of the title bar and of the footer).
in_window() {
  last_line "main $1 $2 at [0-9-]+ [0-9-]+$" |
    awk '$(NF-1) > 0 && $(NF-1) < 1100 && $NF > 48 && $NF < 700 {found = 1} END {exit !found}'
}

# scroll_to KIND LABEL [WINDOW]: turns the mouse wheel over the main page, towards the
# control's newest reported place, until the control is in the window; after each turn the
# page reports the control's new place.
scroll_to() {
  local pattern="main $1 $2 at [0-9-]+ [0-9-]+$" window="${3:-}" y wheel
  [ -n "$window" ] || window=$(main_window)
  for _ in $(seq 1 30); do
    in_window "$1" "$2" && break
    y=$(last_line "$pattern" | awk '{print $NF}')
    [ "${y:-1}" -le 0 ] && wheel=4 || wheel=5
    mark
    xdotool mousemove --window "$window" 550 400 click --repeat 3 "$wheel"
    wait_new "$pattern" 10
  done
  in_window "$1" "$2" || fail "the $1 '$2' never came into the window"
  # The page eases each turn of the wheel: wait until the control has stopped moving.
  local place="" now
  for _ in $(seq 1 40); do
    now=$(last_line "$pattern")
    [ "$now" = "$place" ] && return 0
    place="$now"
    sleep 0.25
  done
}

# close_request WINDOW [LABEL]: the OS close request (WM_DELETE_WINDOW through the window
# manager's Alt+F4) to the window whose page is LABEL ("main" unless told), once that page has
# the focus; returns when the host has it.
close_request() {
  local window="$1" label="${2:-main}"
  activate "$window" "$label"
  mark
  xdotool key --clearmodifiers alt+F4
  wait_new "^[0-9]+ $label os-close-request" 20
}

# choose_file TITLE PATH: in the GTK file dialog titled TITLE that the page just opened, the
# location entry (Ctrl+L) takes the path and Return picks it; returns once the dialog is gone.
choose_file() {
  local title="$1" path="$2" dialog=""
  dialog_shown() {
    dialog=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 || true)
    [ -n "$dialog" ]
  }
  wait_until 20 "no '$title' dialog opened" dialog_shown
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || fail "the '$title' dialog never had the focus"
  xdotool key --clearmodifiers ctrl+l
  xdotool type --delay 30 "$path"
  xdotool key --clearmodifiers Return
  wait_until 20 "the '$title' dialog did not take $path" eval '! dialog_shown'
}
# pick_file PATH: the file chooser of a file field.
pick_file() { choose_file "Select File" "$1"; }

# shot_window WINDOW FILE: the window's picture once it has settled (two captures in a row agree), so
# it shows what the page last drew; its number of colours goes to SHOT_COLOURS.
SHOT_COLOURS=0
shot_window() {
  local window="$1" file="$2" before="" now i
  for ((i = 0; i < 40; i++)); do
    import -window "$window" "$file" 2>/dev/null || true
    now=$(convert "$file" -format "%# %k" info: 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" = "$before" ] && break
    before="$now"
    sleep 0.25
  done
  SHOT_COLOURS=${now##* }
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

# start_watched: the test host on the scenario page with the page watcher on, once the overview
# shows; `main` is then its main window.
start_watched() {
  start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
  wait_report "main watching" 30
  wait_report "main text Monthly overview$" 90
  main=$(main_window)
  [ -n "$main" ] || fail "no main window"
}
