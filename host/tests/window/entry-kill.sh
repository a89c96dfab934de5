# A hard kill of the real host never loses a reported save nor breaks the vault: an expense
# is saved through the composer and the whole process tree gets SIGKILL as soon as the page
# lists it; the next start finds it. Then, several times, the transaction page's autosave is
# interrupted: the tree is killed around the moment a save runs, and the next start must open
# the vault with the title as it was before or after that save, never a broken vault. Last, a
# close request (which saves and then folds the change journal into a new base, the whole
# vault in one write) is cut short by a kill at a random moment, and the vault still opens.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
KILLS="${ORLO_KILLS:-3}"

# reopen: a fresh report, a new start of the same profile, and the vault open again.
reopen() {
  : >"$REPORT"
  start_host "$TEST_HOST_BIN"
  wait_report "main button Settings at [0-9]+ [0-9]+$" 90
}

start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
wait_report "main watching" 60
wait_report "main button Settings at [0-9]+ [0-9]+$" 90
add_expense "8.20" "Kill after save"
# The list shows the entry once the write was reported done.
wait_report "main button [^a-zA-Z]*Kill after save" 30
kill_host
reopen
wait_report "main button [^a-zA-Z]*Kill after save" 30
no_page_failures
echo "saved then killed: the expense is there after the restart"

# Each round appends "x" to the title a few times with pauses around the 700 ms autosave, and
# kills the tree at a random moment of the last pause.
typed=0
base="Kill after save"
for round in $(seq 1 "$KILLS"); do
  press button "Expenses"
  press button "[^a-zA-Z]*Kill after savex*[0-9].*"
  wait_report "main text Changes save automatically on this device\.$" 30
  for _ in 1 2 3; do
    type_into "Description" "x"
    typed=$((typed + 1))
    sleep "0.$((60 + RANDOM % 40))"
  done
  kill_host
  reopen
  wait_report "main button [^a-zA-Z]*Kill after save" 30
  title=$(last_line "main button [^a-zA-Z]*Kill after save" | sed -E 's/^[0-9]+ main button [^a-zA-Z]*(Kill after savex*).*/\1/')
  kept=$((${#title} - ${#base}))
  [ "$kept" -le "$typed" ] || fail "round $round: the title has $kept marks, only $typed were typed"
  [ "$kept" -ge "$((typed - 3))" ] || fail "round $round: the title '$title' lost saves of earlier rounds"
  no_page_failures
  echo "round $round: killed around a save; the vault opened with $kept of $typed marks"
  typed="$kept"
done

# A close request runs the save and the compaction; the kill lands somewhere in them (or
# after the window closed, when the host has ended by itself).
for round in $(seq 1 "$KILLS"); do
  press button "Expenses"
  press button "[^a-zA-Z]*Kill after savex*[0-9].*"
  wait_report "main text Changes save automatically on this device\.$" 30
  type_into "Description" "x"
  typed=$((typed + 1))
  wait_report "main text Saved on this device$" 20
  close_request "$(main_window)"
  sleep "0.$((RANDOM % 90 + 5))"
  kill_host
  reopen
  wait_report "main button [^a-zA-Z]*Kill after save" 30
  title=$(last_line "main button [^a-zA-Z]*Kill after save" | sed -E 's/^[0-9]+ main button [^a-zA-Z]*(Kill after savex*).*/\1/')
  kept=$((${#title} - ${#base}))
  [ "$kept" -le "$typed" ] || fail "close round $round: the title has $kept marks, only $typed were typed"
  [ "$kept" -ge "$((typed - 1))" ] || fail "close round $round: the title '$title' lost earlier saves"
  no_page_failures
  echo "close round $round: killed during the close's save and compaction; the vault opened with $kept of $typed marks"
  typed="$kept"
done
echo "ok: a kill after a save keeps it; $KILLS kills around saves and $KILLS during closes left a vault that opens"
