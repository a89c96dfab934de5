# Presses inside the pane toolbars' menus in a window that is not maximised: the toolbars are
# window drag areas, but a menu entry keeps its press. Each entry's action happens, the window
# stays where it was, and the next click still reaches the page (a move the window manager had
# started would swallow it).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"
start_watched
xprop -id "$main" _NET_WM_STATE | grep -q "_NET_WM_STATE_MAXIMIZED" && fail "the window starts maximised"
place() { xdotool getwindowgeometry --shell "$main" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'; }
start=$(place)

# click_settled REGEX: a real click on the place reported for a control once the layout has
# stopped moving it (a pane opening slides its neighbours aside): the newest place inside the
# window, unchanged over a second of the page's reports.
click_settled() {
  local pattern="$1 at [0-9]+ [0-9]+$" now before="" same=0 width height
  read -r width height < <(main_size) || true
  for _ in $(seq 1 120); do
    now=$(grep -E -- "$pattern" "$REPORT" | awk -v w="${width:-1100}" '$(NF-1) > 0 && $(NF-1) < w {print $(NF-1), $NF}' | tail -1)
    if [ -n "$now" ] && [ "$now" = "$before" ]; then
      same=$((same + 1))
      [ "$same" -ge 4 ] && break
    else
      same=0
    fi
    before="$now"
    sleep 0.25
  done
  [ "$same" -ge 4 ] || fail "no settled place for /$1/"
  # shellcheck disable=SC2086
  click_at $now
}

# still_here WHAT: the pointer wanders off; a window that follows it has moved.
still_here() {
  local x y
  read -r x y < <(place)
  xdotool mousemove --sync $((x + 300)) $((y + 400))
  xdotool mousemove --sync $((x + 360)) $((y + 460))
  [ "$(place)" = "$start" ] || fail "the window moved after $1: $start -> $(place)"
}

# "Open new pane" from the first pane's menu: a second pane with its own toolbar.
mark
click_settled "main button First pane actions"
wait_new "main menuitem Open new pane at " 20
mark
click_line "main menuitem Open new pane at [0-9]+ [0-9]+$"
wait_new "main button Close second pane at " 20
still_here "Open new pane"

# "Keyboard shortcuts" opens the help; Escape closes it again.
mark
click_settled "main button First pane actions"
wait_new "main menuitem Keyboard shortcuts(F1)? at " 20
mark
click_line "main menuitem Keyboard shortcuts(F1)? at [0-9]+ [0-9]+$"
wait_new "main text Keyboard shortcuts$" 20
still_here "Keyboard shortcuts"
mark
xdotool key --clearmodifiers Escape
wait_new "main focus " 20

# "Close pane" from the second pane's menu closes it.
mark
click_settled "main button Second pane actions"
wait_new "main menuitem Close pane at " 20
mark
click_line "main menuitem Close pane at [0-9]+ [0-9]+$"
wait_new "main focus " 20
still_here "Close pane"

# The next clicks still reach the page, and the second pane was closed: opening a new pane
# again makes a second pane, not a third.
mark
click_settled "main button First pane actions"
wait_new "main menuitem Open new pane at " 20
mark
click_line "main menuitem Open new pane at [0-9]+ [0-9]+$"
wait_new "main button Close second pane at " 20
tail -n +"$((MARK + 1))" "$REPORT" | grep -Eq "main button Close third pane at " && fail "the second pane was never closed"
[ "$(place)" = "$start" ] || fail "the window moved: $start -> $(place)"
echo "ok: menu entries ran their actions and the window stayed at $start"
