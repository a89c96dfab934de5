# Helpers for window tests that drive the real page by keyboard (after lib.sh and entry-lib.sh).
# The page watcher reports each new text and place once, and the focused control on every
# change ("focus field Amount 4", "focus menuitem Open new pane"); waits that must see a line
# again therefore look only at the lines after a mark.

# The main window's size, "WIDTH HEIGHT".
main_size() {
  xdotool getwindowgeometry --shell "$(main_window)" 2>/dev/null |
    awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w+0, h+0}'
}

# click_at X Y: a real click at a place of the main window.
click_at() {
  local window
  focus_main
  window=$(main_window)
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

# tab_to REGEX [KEY]: Tab (or KEY: shift+Tab to go back) until the focused control matches
# ("field Category"); a date field may take a Tab stop for each of its parts.
tab_to() {
  local target="$1" key="${2:-Tab}"
  for _ in $(seq 1 30); do
    mark
    xdotool key --clearmodifiers "$key"
    for _ in $(seq 1 12); do
      if tail -n +"$((MARK + 1))" "$REPORT" | grep -Eq -- "focus "; then break; fi
      sleep 0.25
    done
    last_line "main focus " | grep -Eq -- "main focus $target( [0-9]+)?$" && return 0
  done
  fail "Tab never reached $target (last: $(last_line 'main focus '))"
}

# type_here FIELD TEXT: types at the caret, once the window has the keyboard focus, and waits
# until the focused field holds it all.
type_here() {
  local field="$1" text="$2" before
  before=$(last_line "main focus field $field [0-9]+$" | awk '{print $NF}')
  focus_main
  mark
  xdotool type --delay 50 "$text"
  wait_new "focus field $field $((${before:-0} + ${#text}))$" 10
}

# compose BUTTON AMOUNT DESCRIPTION CATEGORY: the rail's quick entry ("Add expense", "Add
# income") opens the composer with the caret in the amount; the rest is reached with Tab. The
# entry is left unsaved.
compose() {
  local button="$1" amount="$2" description="$3" category="$4"
  mark
  click_line "main button $button at [0-9]{1,2} [0-9]+$"
  wait_new "main focus field Amount 0$" 10
  type_here Amount "$amount"
  tab_to "field Description"
  type_here Description "$description"
  tab_to "field Category"
  type_here Category "$category"
}

# submit_composer DESCRIPTION: Enter until the page lists the entry (a first one may only pick
# a suggestion of WebKit's own datalist popup, which the page cannot see).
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

# press_key KEY: a key to the main page, once it has the keyboard focus; the mark is set just
# before, so the next wait_new sees what the key did.
press_key() {
  focus_main
  mark
  xdotool key --clearmodifiers "$1"
}

# palette_pick QUERY ENTRY: the command palette (Ctrl+K) with QUERY typed, and Enter once its
# active entry begins with ENTRY (a pattern); the next wait_new sees what Enter did.
palette_pick() {
  press_key ctrl+k
  wait_new "focus field Search ledger and commands 0$" 20
  xdotool type --delay 60 "$1"
  wait_new "focus field Search ledger and commands ${#1}$" 10
  wait_new "active-option $2" 10
  mark
  xdotool key --clearmodifiers Return
}
