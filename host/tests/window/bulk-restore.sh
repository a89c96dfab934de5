# Changing and deleting expenses by keyboard alone in the real WebKitGTK window: three expenses
# typed through the composer; in the expense list Tab reaches the upper row's checkbox, Space
# ticks it, ↓ and Space select the next row, Alt+Enter reaches the bar and its "Change category"
# gives both rows a new category in one step; Escape clears the selection, Delete on the third
# row asks about it and the confirm deletes it; the palette opens the Deleted view, whose
# "Restore" brings the row back to the list. No page errors. The pictures are kept under
# build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"

shot() { shot_window "$(main_window)" "$SHOTS/host-bulk-$1.png"; }

start_watched

# Categories no suggestion starts with: WebKit's own suggestion list (which the page cannot see)
# would take the first Enter.
compose "Add expense" "4.20" "Coffee" "Cafes"
submit_composer "Coffee"
compose "Add expense" "12.50" "Lunch" "Lunches"
submit_composer "Lunch"
compose "Add expense" "30.00" "Taxi" "Rides"
submit_composer "Taxi"

palette_pick "Expenses" "Expenses"
wait_new "main text 3 expenses$" 30
wait_new "main field Select Taxi at [0-9]+ [0-9]+$" 20
# The rows top to bottom: rows of one day may come in either order.
read -r first second third < <(tail -n +"$((MARK + 1))" "$REPORT" |
  grep -E "main field Select (Coffee|Lunch|Taxi) at [0-9]+ [0-9]+$" |
  awk '{print $NF, $5}' | sort -n | awk '!seen[$2]++ {printf "%s ", $2} END {print ""}')
[ -n "${third:-}" ] || fail "the list did not show the three rows"

# Space on the checkbox ticks it; on the next row's main button (↓ moves there) it selects
# the row instead of opening it.
tab_to "field Select $first"
press_key space
wait_new "main text 1 selected · −€ ?[0-9.,]+$" 15
press_key Down
wait_new "main focus button ↗${second}[0-9-]+ · [A-Za-z]+$" 15
press_key space
wait_new "main text 2 selected · −€ ?[0-9.,]+$" 15
grep -Eq "main text Money details" <(tail -n +"$((MARK + 1))" "$REPORT") && fail "Space opened the row"
shot selected

# Alt+Enter: the bar's first action; Enter opens its dialog with the caret in the category.
press_key alt+Return
wait_new "main focus button Change category$" 15
press_key Return
wait_new "main text For 2 transactions\.$" 15
wait_new "main focus field Category 0$" 15
type_here Category Meals
shot change
press_key Return
wait_new "main button ↗${first}[0-9-]+ · Meals at " 20
wait_new "main button ↗${second}[0-9-]+ · Meals at " 20
grep -Eq "main button ↗${third}[0-9-]+ · Meals at " "$REPORT" && fail "the unselected row changed too"
shot changed

# Escape on a row clears the selection, so Delete asks about that row alone. "Cancel" has the
# caret first: a stray Enter never deletes.
tab_to "field Select $third"
press_key Escape
# The bar leaves, so the rows move up.
wait_new "main field Select $third at [0-9]+ [0-9]+$" 10
press_key Delete
wait_new "main text Delete ${third}\?$" 15
wait_new "main focus button Cancel$" 15
shot delete
tab_to "button Delete transaction"
press_key Return
wait_new "main text 2 expenses$" 20

palette_pick "deleted" "Open deleted entries"
wait_new "main text Deleted entries$" 30
wait_new "main button Restore ${third} at [0-9]+ [0-9]+$" 15
shot deleted
tab_to "button Restore ${third}"
press_key Return
wait_new "main text Nothing is deleted\.$" 20
shot restored

# Back in the list, the row is drawn again (a new row reports its place anew).
palette_pick "Expenses" "Expenses"
wait_new "main button ↗${third}[0-9-]+ · [A-Za-z]+ at [0-9]+ [0-9]+$" 30

no_page_failures
echo "ok: two rows recategorised from the selection bar, one deleted with the Delete key and restored from Deleted, all by keyboard"
