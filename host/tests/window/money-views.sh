# The money page in the real WebKitGTK window: a first start creates the vault and shows the
# overview; the rail's buttons open the expenses, income and budget views, each drawn (the
# window's picture is not blank) with its own subtitle shown; a budget grid cell is typed,
# saved and undone by keyboard. Then the month field: typed text that names no month never
# changes the selected month and gives way to it once the caret leaves; a whole month typed
# is taken, and Up steps it. The pictures are kept under
# build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"

start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
wait_report "main watching" 30
wait_report "main text Monthly overview$" 90
main=$(host_windows | head -1)
[ -n "$main" ] || fail "no main window"

# shot NAME: the window's picture once settled, which must show more than a blank surface (the
# picture lags the page's own report under load).
shot() {
  local file="$SHOTS/host-money-$1.png"
  drawn() { shot_window "$main" "$file" && [ "$SHOT_COLOURS" -gt 8 ]; }
  wait_until 20 "the $1 view looks blank" drawn
}
# click LABEL KIND: a real pointer click at the newest reported centre of a button or field.
click() {
  local line x y
  line=$(last_line "main $2 $1 at [0-9]+ [0-9]+$")
  [ -n "$line" ] || fail "no $2 '$1' reported"
  read -r x y < <(awk '{print $(NF-1), $NF}' <<<"$line")
  focus_main
  # A rail button's tooltip (its own small window) can lie over the next button: the pointer
  # leaves for the status line first, and the click waits until the tooltip has gone.
  xdotool mousemove --window "$main" 600 745
  wait_until 10 "a tooltip stayed open" one_window
  xdotool mousemove --window "$main" "$x" "$y" click 1
}
one_window() { [ "$(host_windows | wc -l)" -le 1 ]; }
# open_view LABEL SUBTITLE: a press on a rail view, which shows the view's subtitle. The month
# field is the page's own text field, so no picker of the engine's can take the press.
open_view() {
  mark
  click "$1" button
  wait_new "main text $2$" 30
}

shot overview
open_view Expenses "Everyday spending, with a clear place for every purchase\."
shot expenses

# The month field on the expenses view, the app's own text field in every engine. The
# summary line names the selected month.
wait_report "main fieldtype Month " 10
kind=$(last_line "main fieldtype Month " | awk '{print $NF}')
[ "$kind" = text ] || fail "the month field is a '$kind' field, not the app's own text field"
summary=$(last_line "main text [^ ]+ [0-9]{4} · EUR$" | sed 's/.* text //')
[ -n "$summary" ] || fail "no month summary on the expenses view"
before=$(wc -l <"$REPORT")
click Month field
wait_report "main focus field Month [0-9]+$" 10
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 120 "2026-13"
# Tab comes after every typed key: once the caret has left the field, the page has reported
# all that the typing did.
xdotool key --clearmodifiers Tab
left_month() { last_line "main focus " | grep -vq "main focus field Month "; }
wait_until 10 "the caret never left the month field" left_month
after=$(tail -n +"$((before + 1))" "$REPORT")
# The text stays as typed, no keystroke of it names a whole month, and once the caret has
# left, the field shows the selected month again.
months_seen=$(grep -E "main text [^ ]+ [0-9]{1,4} · EUR$" <<<"$after" | sed 's/.* text //' | paste -sd ',' - || true)
[ -z "$months_seen" ] || fail "typing 2026-13 changed the month to $months_seen"
shown_again() { last_line "main filled Month " | grep -q " 7$"; }
wait_until 10 "the month field kept the text that names no month" shown_again
# A whole month typed is taken; Up then steps it a month on.
typed=$(LC_ALL=C date -d "$(date +%Y-%m-15) -13 months" +%Y-%m)
stepped=$(LC_ALL=C date -d "$(date +%Y-%m-15) -12 months" +"%B %Y")
click Month field
wait_report "main focus field Month [0-9]+$" 10
xdotool key --clearmodifiers ctrl+a
mark
xdotool type --delay 60 "$typed"
wait_new "main text $(LC_ALL=C date -d "${typed}-15" +"%B %Y") · EUR$" 10
mark
xdotool key --clearmodifiers Up
wait_new "main text ${stepped} · EUR$" 10
taken="'$typed', then Up: '$stepped'"
shot month-field
click "This month" button

open_view Income "Salary, freelance work and everything else you receive\."
shot income
open_view Budgets "Make a plan for the categories you spend on\."
wait_report "main text Category envelopes$" 15
shot budgets

# The budget grid by keyboard: a category row added from its field, an amount typed into the
# viewed month's cell and saved with Enter, then Ctrl+Z in the same cell takes it back.
click "Category to plan" field
wait_report "main focus field Category to plan [0-9]+$" 10
# A name no suggestion starts with: WebKit opens its own list for the field's suggestions (which
# the page cannot see) only when one matches, and that list would take the Enter.
mark
xdotool type --delay 80 "Piano lessons"
wait_report "main filled Category to plan 13$" 10
xdotool key --clearmodifiers Return
wait_new "main focus field Piano lessons, [^,]+, planned 0$" 20
cell=$(last_line "main focus field Piano lessons, " | sed -E 's/.* focus field (Piano lessons, [^,]+, planned) [0-9]+$/\1/')
xdotool type --delay 80 "250"
wait_report "main focus field $cell 3$" 10
mark
xdotool key --clearmodifiers Return
wait_new "main text Planned [^0-9]*250\.00 for Piano lessons in [^ ]+ [0-9]{4}\.$" 20
# The caret stays in the cell (the last row), which now shows the stored "250.00".
wait_new "main focus field $cell 6$" 10
shot budget-grid
mark
xdotool key --clearmodifiers ctrl+z
wait_new "main focus field $cell 0$" 20

if grep -Eq "^[0-9]+ [a-z0-9-]+ (page-error|page-rejection) " "$REPORT"; then
  fail "the page reported a failure"
fi
echo "ok: overview, expenses, income and budgets drawn; a budget grid cell saved by Enter and undone by Ctrl+Z; typing 2026-13 into the month field from" \
  "'$summary' changed nothing; typed $taken"
