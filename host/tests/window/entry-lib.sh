# Helpers for the window tests that type into the real page (after lib.sh): pointer clicks on
# the places the page watcher reports for labelled buttons and fields, typing with xdotool, and
# the process tree of the host for a hard kill.

# focused_on CONTROL: whether the newest focus the page reported is CONTROL (a pattern).
focused_on() { grep -E "^[0-9]+ main focus " "$REPORT" | tail -1 | grep -Eq " main focus $1$"; }

# press KIND LABEL: a real click on the newest reported place, inside the window, of the
# button or field whose label matches LABEL (an extended regular expression for the whole
# label). Places outside the window (scrolled out of sight, or a sidebar still sliding in)
# cannot be clicked.
press() {
  local kind="$1" label="$2" x y window width height pattern
  pattern="main $kind $label at [0-9]+ [0-9]+$"
  # Just after a start the window may not be known to the window manager yet.
  for _ in $(seq 1 40); do
    window=$(main_window)
    [ -n "$window" ] && break
    sleep 0.25
  done
  [ -n "$window" ] || fail "no window"
  read -r width height < <(xdotool getwindowgeometry --shell "$window" 2>/dev/null |
    awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w+0, h+0}') || true
  [ "${height:-0}" -gt 0 ] || { width=1100; height=760; }
  for _ in $(seq 1 120); do
    read -r x y < <(grep -E -- "$pattern" "$REPORT" | awk -v w="$width" -v h="$height" '$(NF-1) > 0 && $(NF-1) < w && $NF > 0 && $NF < h {print $(NF-1), $NF}' | tail -1) || true
    [ -n "${y:-}" ] && break
    sleep 0.25
  done
  [ -n "${y:-}" ] || fail "no place inside the window for $kind '$label'"
  activate "$window" main
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

# type_into FIELD TEXT: clicks the field, types the text at the end of what it holds, and waits
# until the page has every character.
type_into() {
  local field="$1" text="$2" before
  press field "$field"
  before=$(last_line "main filled $field [0-9]+$" | awk '{print $NF}')
  xdotool key --clearmodifiers End
  xdotool type --delay 40 "$text"
  wait_report "main filled $field $((${before:-0} + ${#text}))$" 20
}

# add_expense AMOUNT DESCRIPTION: the rail's "Add expense" opens the composer with the caret
# in the amount field; the amount is typed there, Tab Tab (past the currency) reaches the
# description, Tab again reaches the category, and Enter submits the form; it returns once
# the page lists the saved entry. Only the keyboard: the sidebar may still be sliding in under a loaded machine.
add_expense() {
  local amount="$1" description="$2"
  mark
  press button "Add expense"
  wait_report "main text New transaction$" 20
  # The sidebar slides in (300 ms) and gives the amount the caret once it is drawn.
  wait_new "main focus field Amount 0$" 20
  xdotool type --delay 40 "$amount"
  wait_report "main filled Amount ${#amount}$" 20
  xdotool key --clearmodifiers Tab Tab
  xdotool type --delay 40 "$description"
  wait_report "main filled Description ${#description}$" 20
  # On to the category by keyboard: the date field may take several Tab stops (one for each
  # of its parts), so Tab is pressed until the page reports the caret in the category.
  local tabs
  for tabs in 1 2 3 4 5 6; do
    xdotool key --clearmodifiers Tab
    for _ in $(seq 1 8); do
      focused_on "field Category [0-9]+" && break 2
      sleep 0.25
    done
  done
  focused_on "field Category [0-9]+" || fail "Tab did not reach the category"
  xdotool type --delay 40 "Groceries"
  wait_report "main filled Category 9$" 20
  # Enter first picks a suggestion when WebKit's own suggestion list (a datalist, which the
  # page cannot see) has one active, then submits: pressed until the page lists the entry.
  local presses
  for presses in 1 2 3; do
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 20); do
      grep -Eq "main button [^a-zA-Z]*${description}" "$REPORT" && return 0
      sleep 0.25
    done
  done
}

no_page_failures() {
  if grep -Eq "^[0-9]+ [a-z0-9-]+ (page-error|page-rejection|alert) " "$REPORT"; then
    fail "the page reported a failure"
  fi
}

# The host and every process under it (WebKit's web and network processes, their sandbox).
process_tree() {
  local pid="$1" child
  echo "$pid"
  for child in $(pgrep -P "$pid" 2>/dev/null || true); do process_tree "$child"; done
}

# kill_host: SIGKILL to the whole tree at once, as a crash or a power cut would end it.
kill_host() {
  local pids
  pids=$(process_tree "$HOST_PID")
  # shellcheck disable=SC2086
  kill -KILL $pids 2>/dev/null || true
  wait "$HOST_PID" 2>/dev/null || true
  HOST_PID=""
  for pid in $pids; do
    for _ in $(seq 1 40); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
  done
}
