# Split view at the default window size in the real window: Ctrl+Shift+\ opens a blank second
# pane with the caret on its chooser and no composer; with the composer opened beside the two
# panes, pane 1 keeps at least 320 px, pane 2 at least 300, and the panes end where the
# composer begins.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"
start_watched
read -r window_width _ < <(main_size)
[ "$window_width" -ge 1000 ] || fail "the window is $window_width px wide"

focus_main
mark
xdotool key --clearmodifiers ctrl+shift+backslash
wait_new "main landmark Second note pane from " 20
wait_new "main focus field Money view" 20
tail -n +"$((MARK + 1))" "$REPORT" | grep -q "main landmark New transaction sidebar " &&
  fail "the new pane opened a composer"

mark
press button "Add expense"
wait_new "main landmark New transaction sidebar from " 20
wait_new "main focus field Amount 0$" 20
# The sidebar slides in; once the slide has ended, a caret move makes the page report the
# places where they settled.
slid_in() {
  tail -n +"$((MARK + 1))" "$REPORT" |
    awk '/ main landmark New transaction sidebar /{shown = 1} shown && / main motion none$/{done = 1} END{exit !done}'
}
wait_until 20 "the sidebar never stopped sliding" slid_in
xdotool key --clearmodifiers Tab
wait_new "main focus field Entry currency" 10
extent() { last_line "main landmark $1 from -?[0-9]+ width [0-9]+$" | awk '{print $(NF-2), $NF}'; }
read -r first_from first_width < <(extent "First note pane")
read -r second_from second_width < <(extent "Second note pane")
[ "$first_width" -ge 320 ] || fail "pane 1 is crushed to $first_width px"
[ "$second_width" -ge 300 ] || fail "pane 2 is crushed to $second_width px"
[ $((second_from + second_width)) -le $((window_width - 340)) ] ||
  fail "pane 2 ends at $((second_from + second_width)), under the composer"
echo "ok: a blank pane 2 with its chooser focused; beside the composer pane 1 is $first_width px (from $first_from), pane 2 $second_width px"
