# The CSV review in the real WebKitGTK window: the expenses view's "Import statement" opens the
# panel; a three-row statement is typed into the paste block by keyboard, read, reviewed and
# imported, and the three transactions are listed on the page. Then the panel is opened again,
# a file is picked in GTK's file chooser, and the panel is closed through its discard question. The pictures are kept under
# build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"

start_watched
shot() { shot_window "$main" "$SHOTS/host-csv-$1.png"; }
# type_lines FIELD LINE...: types each line into the field, a Return between them, and waits
# until the page has every character (a typed newline is not a key the page takes as one).
type_lines() {
  local field="$1" total=0 first=1 line
  shift
  press field "$field"
  for line in "$@"; do
    [ "$first" = 1 ] || xdotool key --clearmodifiers Return
    first=0
    xdotool type --delay 40 "$line"
    total=$((total + ${#line} + 1))
  done
  wait_report "main filled $field $((total - 1))$" 20
}

press button Expenses
wait_report "main text Everyday spending, with a clear place for every purchase\.$" 30
press button "Import statement"
wait_report "main text Import transactions$" 20
press button "Or paste CSV text"
wait_report "main field CSV text at [0-9]+ [0-9]+$" 20

# Days of the current month that have already come, so the month's list shows them.
month=$(date +%Y-%m)
type_lines "CSV text" "Date,Description,Amount" "$month-01,Window cleaner,-18.40" \
  "$month-01,Chimney sweep,-42.00" "$month-02,Piano tuner,-65.50"
shot pasted
press button "Read pasted CSV"
wait_report "main button Review 3 rows at " 20
scroll_to button "Review 3 rows"
press button "Review 3 rows"
wait_report "main text 3 selected · 0 possible duplicates · 0 invalid\. " 30
wait_report "main field Window cleaner · Expense 18\.40 EUR ?$month-01 · Other · No account at " 10
scroll_to button "Import 3 selected transactions"
shot reviewed
press button "Import 3 selected transactions"
wait_report "main text 3 transactions imported\.$" 30
for title in "Window cleaner" "Chimney sweep" "Piano tuner"; do
  wait_report "main button .*$title" 20
done
shot imported

# Opened again, the file field: WebKitGTK opens GTK's own file chooser, where a path typed
# into its location entry picks the file, which the panel reads like pasted text.
printf 'Date,Description,Amount\n%s-03,Boiler service,-120.00\n' "$month" >"$WORK/boiler.csv"
# The panel opened the first time reported its file field too: wait for this opening's own
# place, once the panel has stopped moving, before the press.
mark
press button "Import statement"
wait_new "main field CSV file at [0-9]+ [0-9]+$" 20
scroll_to field "CSV file"
press field "CSV file"
pick_file "$WORK/boiler.csv"
wait_report "main text boiler\.csv$" 20
wait_report "main button Review 1 row at " 20
shot file-chosen

# With a file loaded, the panel asks before it is closed.
scroll_to button "Close import"
press button "Close import"
wait_report "main text Discard CSV review\?$" 20
press button "Discard review"
wait_report "main text CSV review closed\.$" 20
no_page_failures
echo "ok: three pasted rows reviewed, imported and listed; a file picked in the GTK chooser was read; the panel closed after its discard question"
