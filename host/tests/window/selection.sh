# Selecting rows of the expense list in the real WebKitGTK window: a press on a row's checkbox
# selects it, ↓ and Space (which must not open the row) select the next, the bar counts both,
# Delete asks about the two and deletes them, and Ctrl+Z brings them back. The pictures are
# kept under build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"

start_watched

add_expense 4.20 Coffee
add_expense 12.50 Lunch

mark
press button Expenses
wait_new "main text Everyday spending, with a clear place for every purchase\.$" 30
wait_new "main text 2 expenses$" 30

# The upper row's checkbox first; ↓ then goes to the other row.
y_of() { last_line "main field Select $1 at [0-9]+ [0-9]+$" | awk '{print $NF}'; }
wait_report "main field Select Coffee at " 15
wait_report "main field Select Lunch at " 15
if [ "$(y_of Coffee)" -lt "$(y_of Lunch)" ]; then first=Coffee second=Lunch; else first=Lunch second=Coffee; fi
mark
press field "Select $first"
wait_new "main text 1 selected · −€ ?[0-9.,]+$" 15
mark
xdotool key --clearmodifiers Down
wait_new "main focus button ↗$second.*" 15
xdotool key --clearmodifiers space
wait_new "main text 2 selected · −€ ?16[.,]70$" 15
# Space selected the row and did not open it.
grep -Eq "main text Money details" <(tail -n +"$((MARK + 1))" "$REPORT") && fail "Space opened the row"
import -window "$(main_window)" "$SHOTS/host-selection-bar.png"

mark
xdotool key --clearmodifiers Delete
wait_new "main text Delete 2 transactions\?$" 15
press button "Delete 2 transactions"
wait_new "main text No expenses here yet$" 20

mark
xdotool key --clearmodifiers ctrl+z
# Both rows are drawn again (a text line already shown once is not reported twice).
wait_new "main field Select Coffee at " 20
wait_new "main field Select Lunch at " 20

no_page_failures
echo "ok: two rows selected by a press and by the keyboard, deleted in one step and brought back with Ctrl+Z"
