# One day of use in the real WebKitGTK window, by keyboard through xdotool: an expense and an
# income through the composer; a new pane from the pane menu with the income opened in it and
# its description edited there (autosave); Ctrl+Z outside a text field takes the edit back; the
# command palette finds the expense and opens it; a second window shows it; then an expense is
# typed into the composer and left unsaved, and the OS close request saves it before the window
# closes. A restart of the same profile lists every entry as it was left.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"

EXPENSE="Train ticket"
INCOME="Salary"
EDITED="Salary, bonus"
DRAFT="Draft at close"

start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
wait_report "main watching" 60
wait_report "main button Settings at [0-9]+ [0-9]+$" 90
main=$(host_windows | head -1)
[ -n "$main" ] || fail "no main window"

compose "Add expense" "12.40" "$EXPENSE" "Travel"
submit_composer "$EXPENSE"
compose "Add income" "2400" "$INCOME" "Salary"
submit_composer "$INCOME"

# Pane 2 from pane 1's menu: its first item is "Add expense", the next "Open new pane". The
# new pane opens blank, with the caret on its chooser.
mark
click_line "main button First pane actions at [0-9]+ [0-9]+$"
wait_new "focus menuitem Add expense$" 20
xdotool key --clearmodifiers Down
wait_new "focus menuitem Open new pane$" 10
mark
xdotool key --clearmodifiers Return
wait_new "main button Close second pane at [0-9]+ [0-9]+$" 20
wait_new "focus field Money view" 20
# The income in pane 2's chooser, by keyboard: Tab reaches the row (pane 1 lists it too),
# Enter opens it there.
tab_to "button [^a-zA-Z]*${INCOME}[0-9].*"
mark
xdotool key --clearmodifiers Return
wait_new "main button Second entry actions at [0-9]+ [0-9]+$" 20
click_rightmost "field Description"
wait_new "focus field Description ${#INCOME}$" 20
mark
xdotool key --clearmodifiers End
xdotool type --delay 60 "${EDITED#"$INCOME"}"
wait_new "focus field Description ${#EDITED}$" 20
wait_new "main text Saved on this device$" 30
# The money page beside lists the new description once it is stored.
wait_report "main button [^a-zA-Z]*${EDITED}[0-9]" 30

# Undo outside a text field: F6 moves the caret to the next region's first control.
mark
xdotool key --clearmodifiers F6
wait_new "focus (button|link|menuitem) " 10
xdotool key --clearmodifiers ctrl+z
# The transaction page follows the stored record: the field holds the old description again.
mark
click_again
wait_new "focus field Description ${#INCOME}$" 30

# The palette (Ctrl+K) finds the expense; Enter opens it in the active pane (pane 2).
mark
xdotool key --clearmodifiers ctrl+k
wait_new "focus field Search ledger and commands 0$" 20
xdotool type --delay 60 "Train"
wait_new "focus field Search ledger and commands 5$" 10
wait_new "active-option .*${EXPENSE}" 10
mark
xdotool key --clearmodifiers Return
wait_new "main text ${EXPENSE}$" 20

# A second window for the expense, from pane 2's entry actions (first item).
mark
click_line "main button Second entry actions at [0-9]+ [0-9]+$"
wait_new "focus menuitem Open in new window$" 20
xdotool key --clearmodifiers Return
wait_windows 2 30
wait_report "note-1 text ${EXPENSE}$" 60
note=$(host_windows | grep -vx "$main" | head -1)
[ -n "$note" ] || fail "no second window"
close_request "$note" note-1
wait_windows 1 30
# The window manager hands the focus back as the closed window goes away, and can take it off
# the main window once more when the X server drops that window: wait until it is gone, then
# give the main window the focus.
window_gone() { ! xdotool getwindowname "$note" >/dev/null 2>&1; }
wait_until 20 "the closed window was never destroyed" window_gone
focus_main

# An expense typed into the composer and not saved; then the OS close request.
compose "Add expense" "7.50" "$DRAFT" "Groceries"
close_request "$main"
wait_exit 30
[ "$EXIT_CODE" = "0" ] || fail "exit code $EXIT_CODE after the close request"
no_page_failures

# The same profile again: everything as it was left.
: >"$REPORT"
start_host "$TEST_HOST_BIN"
wait_report "main button Settings at [0-9]+ [0-9]+$" 90
for title in "$EXPENSE" "$INCOME" "$DRAFT"; do
  wait_report "main button [^a-zA-Z]*${title}[0-9]" 30
done
! grep -Eq "main button [^a-zA-Z]*${EDITED}" "$REPORT" || fail "the undone description is back"
no_page_failures
echo "ok: expense, income, edit and undo, palette, second window and the draft saved at close all kept"
