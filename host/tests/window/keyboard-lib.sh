# Helpers for window tests that drive the real page by keyboard (after lib.sh and entry-lib.sh).
# The page watcher reports each new text and place once, and the focused control on every
# change ("focus field Amount 4", "focus menuitem Open new pane"); waits that must see a line
# again therefore look only at the lines after a mark.

MARK=0
# mark: later waits see only lines reported from now on.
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

focus_main() {
  local window
  window=$(main_window)
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
}

# The main window's size, "WIDTH HEIGHT".
main_size() {
  xdotool getwindowgeometry --shell "$(main_window)" 2>/dev/null |
    awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w+0, h+0}'
}

# click_at X Y: a real click at a place of the main window.
click_at() {
  local window
  window=$(main_window)
  focus_main
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# click_line REGEX: a real click at the newest reported place of the whole line's pattern.
click_line() {
  local x y
  read -r x y < <(last_line "$1" | awk '{print $(NF-1), $NF}') || true
  [ -n "${y:-}" ] || fail "no report line matching /$1/"
  click_at "$x" "$y"
}

# click_rightmost WHAT: a real click on the rightmost place inside the window reported for
# WHAT ("field Description", "button Salary.*") since the mark, for a control that several
# panes show.
click_rightmost() {
  local pattern="main $1 at [0-9]+ [0-9]+$" x="" y="" width height
  read -r width height < <(main_size) || true
  for _ in $(seq 1 80); do
    read -r x y < <(tail -n +"$((MARK + 1))" "$REPORT" | grep -E -- "$pattern" |
      awk -v w="${width:-1100}" -v h="${height:-760}" '$(NF-1) < w && $NF < h {print $(NF-1), $NF}' |
      sort -n -k1,1 -s | tail -1) || true
    [ -n "${y:-}" ] && break
    sleep 0.25
  done
  [ -n "${y:-}" ] || fail "no place inside the window reported for $1"
  CLICKED="$x $y"
  click_at "$x" "$y"
}

# click_again: the same place as the last click_rightmost.
CLICKED=""
click_again() {
  # shellcheck disable=SC2086
  click_at $CLICKED
}

# tab_to REGEX: Tab until the focused control matches ("field Category"); a date field may
# take a Tab stop for each of its parts.
tab_to() {
  local target="$1"
  for _ in $(seq 1 30); do
    mark
    xdotool key --clearmodifiers Tab
    for _ in $(seq 1 12); do
      if tail -n +"$((MARK + 1))" "$REPORT" | grep -Eq -- "focus "; then break; fi
      sleep 0.25
    done
    last_line "main focus " | grep -Eq -- "main focus $target( [0-9]+)?$" && return 0
  done
  fail "Tab never reached $target (last: $(last_line 'main focus '))"
}

# type_here FIELD TEXT: types at the caret and waits until the focused field holds it all.
# Keys typed while the window manager is still handing the focus back (after a second window
# closed) are lost whole: when not one of them has landed, the window is given the focus and
# the text typed once more.
type_here() {
  local field="$1" text="$2" before
  before=$(last_line "main focus field $field [0-9]+$" | awk '{print $NF}')
  local full="focus field $field $((${before:-0} + ${#text}))$"
  for _ in 1 2; do
    mark
    xdotool type --delay 50 "$text"
    for _ in $(seq 1 40); do
      if tail -n +"$((MARK + 1))" "$REPORT" | grep -Eq -- "$full"; then return 0; fi
      kill -0 "$HOST_PID" 2>/dev/null || fail "host exited while typing into $field"
      sleep 0.25
    done
    tail -n +"$((MARK + 1))" "$REPORT" | grep -Eq -- "main focus " && break
    focus_main
  done
  fail "the $field field never held '$text' (last: $(last_line 'main focus '))"
}

# compose BUTTON AMOUNT DESCRIPTION CATEGORY: the rail's quick entry ("Add expense", "Add
# income") opens the composer with the caret in the amount; the rest is reached with Tab. The
# entry is left unsaved.
compose() {
  local button="$1" amount="$2" description="$3" category="$4"
  local opened=""
  # A click that lands while the window manager is still handing the focus back (after a
  # second window closed) is lost: the button is pressed again until the composer has the caret.
  for _ in 1 2 3; do
    mark
    click_line "main button $button at [0-9]{1,2} [0-9]+$"
    for _ in $(seq 1 40); do
      if tail -n +"$((MARK + 1))" "$REPORT" | grep -Eq "main focus field Amount 0$"; then
        opened=yes
        break 2
      fi
      sleep 0.25
    done
  done
  [ -n "$opened" ] || fail "the composer never took the caret after '$button'"
  type_here Amount "$amount"
  tab_to "field Description"
  type_here Description "$description"
  tab_to "field Category"
  type_here Category "$category"
}

# submit_composer DESCRIPTION: Enter (a first one may only pick a suggestion) until the page
# lists the entry.
submit_composer() {
  local description="$1"
  for _ in 1 2 3; do
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 20); do
      grep -Eq "main button [^a-zA-Z]*${description}[0-9]" "$REPORT" && return 0
      sleep 0.25
    done
  done
  fail "the composer did not save '$description'"
}
