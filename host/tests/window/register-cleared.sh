# An account's register in the real WebKitGTK window, by keyboard alone: two expenses typed
# through the composer and an account added on the Accounts view; in the expense list Ctrl+A
# selects both and the bar's "Set account" books them on the account; the account card's "Open
# register" lists them with the running balance; "Reconcile" takes the statement's closing
# balance, Space on one row's cleared box brings the difference to zero, and the reconciliation
# is finished. No page errors. The pictures are kept under build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"
ACCOUNT="Everyday card"

shot() { shot_window "$(main_window)" "$SHOTS/host-register-keys-$1.png"; }

start_watched

# Categories no suggestion starts with: WebKit's own suggestion list (which the page cannot see)
# would take the first Enter.
compose "Add expense" "4.20" "Coffee" "Cafes"
submit_composer "Coffee"
compose "Add expense" "12.50" "Lunch" "Lunches"
submit_composer "Lunch"

# The account, opening with 250.00 today.
palette_pick "Accounts" "Accounts"
wait_new "main text Account balances$" 30
tab_to "button \+ Account"
press_key Return
wait_new "focus field Account name 0$" 20
type_here "Account name" "$ACCOUNT"
tab_to "field Opening balance"
press_key ctrl+a
xdotool type --delay 50 "250.00"
wait_new "focus field Opening balance 6$" 20
press_key Return
wait_new "main subheading ${ACCOUNT}$" 20

# Ctrl+A on a row selects the whole list; the bar's third action sets the account of both.
palette_pick "Expenses" "Expenses"
wait_new "main field Select Coffee at [0-9]+ [0-9]+$" 30
tab_to "field Select (Coffee|Lunch)"
press_key ctrl+a
wait_new "main text 2 selected · −€ ?16[.,]70$" 15
press_key alt+Return
wait_new "main focus button Change category$" 15
tab_to "button Set account"
press_key Return
wait_new "main text For 2 transactions\.$" 15
wait_new "main focus field Account 0$" 15
type_here Account "$ACCOUNT"
# Tab, not Enter, past the field: WebKit's suggestion list for it may be open.
tab_to "button Set account"
press_key Return
wait_new "main button ↗Coffee[0-9-]+ · Cafes · ${ACCOUNT} at " 20
wait_new "main button ↗Lunch[0-9-]+ · Lunches · ${ACCOUNT} at " 20

# The card shows the balance with both expenses; its "Open register" lists them.
palette_pick "Accounts" "Accounts"
wait_new "main text € ?233[.,]30$" 30
tab_to "button Open register"
press_key Return
wait_new "main text Register$" 30
wait_new "main field Cleared: Coffee, [0-9-]+ at [0-9]+ [0-9]+$" 20
wait_new "main field Cleared: Lunch, [0-9-]+ at [0-9]+ [0-9]+$" 20
shot rows

# Reconcile: the statement shows both expenses; the difference follows each row ticked with
# Space, and reaches zero once both are.
tab_to "button Reconcile"
press_key Return
wait_new "main focus field Statement closing balance 0$" 15
type_here "Statement closing balance" "233.30"
wait_new "main text Cleared through [0-9-]+: € ?250[.,]00 · Difference: [-−]€ ?16[.,]70$" 15
wait_new "main text 2 entries dated on or before [0-9-]+ are not cleared\. " 15
# The upper row first (rows of one day may come in either order), then Tab down to the other.
tab_to "field Cleared: (Coffee|Lunch), [0-9-]+"
upper=$(last_line "main focus field Cleared: " | awk '{print $6}' | tr -d ,)
if [ "$upper" = Coffee ]; then lower=Lunch left="245[.,]80 · Difference: [-−]€ ?12[.,]50"; else
  lower=Coffee left="237[.,]50 · Difference: [-−]€ ?4[.,]20"
fi
press_key space
wait_new "main text Cleared through [0-9-]+: € ?${left}$" 15
tab_to "field Cleared: ${lower}, [0-9-]+"
press_key space
wait_new "main text Cleared through [0-9-]+: € ?233[.,]30 · Difference: € ?0[.,]00$" 15
wait_new "main text The balances match\.$" 15
shot cleared

tab_to "button Finish reconciliation" shift+Tab
press_key Return
wait_new "main text Statement reconciled\. The checkpoint will show if earlier balances change\.$" 20
# The caret goes back to "Reconcile"; a statement that matched adds no row.
wait_new "main focus button Reconcile$" 10
grep -Eq "main field Cleared: Reconciliation" "$REPORT" && fail "a matched statement listed an adjustment"
shot reconciled

no_page_failures
echo "ok: two expenses booked on an account from the selection bar, one ticked cleared with Space in its register and reconciled, all by keyboard"
