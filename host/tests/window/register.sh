# An account's register in the real WebKitGTK window: an account added on Accounts, an expense
# typed on it through the composer, then the card's "Open register"; the register lists the
# expense with its running balance, a click ticks it cleared, the statement's balance typed
# into "Reconcile" leaves no difference, and "Finish reconciliation" saves the checkpoint. No
# page errors. The pictures are kept under build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"
ACCOUNT="Everyday card"
shot() { shot_window "$(main_window)" "$SHOTS/host-register-$1.png"; }

start_watched

# The account, from its editor by keyboard (as the finance screens' window test adds one).
mark
click_line "main button Accounts at [0-9]{1,2} [0-9]+$"
wait_new "main text Account balances$" 30
mark
click_line "main button \+ Account at [0-9]+ [0-9]+$"
wait_new "focus field Account name 0$" 20
type_here "Account name" "$ACCOUNT"
tab_to "field Opening balance"
xdotool key --clearmodifiers ctrl+a
mark
xdotool type --delay 50 "250.00"
wait_new "focus field Opening balance 6$" 20
mark
xdotool key --clearmodifiers Return
wait_new "main subheading ${ACCOUNT}$" 20

# An expense on it, typed in the composer over the expense list, which then lists it.
mark
click_line "main button Expenses at [0-9]{1,2} [0-9]+$"
wait_new "main text Everyday spending, with a clear place for every purchase\.$" 30
compose "Add expense" "12.50" "Corner bakery" "Groceries"
tab_to "field Account Optional"
type_here "Account Optional" "$ACCOUNT"
submit_composer "Corner bakery"

# Back on Accounts (its texts were reported on the first visit; the card's buttons are new).
mark
click_line "main button Accounts at [0-9]{1,2} [0-9]+$"
wait_new "main button Open register at [0-9]+ [0-9]+$" 30
mark
press button "Open register"
wait_new "main text Register$" 30
wait_report "main button Corner bakery" 20
wait_report "main text 1 entry$" 20

mark
press button Reconcile
wait_new "main text Cleared through [0-9-]+: € ?250\.00 · Difference: —$" 20
type_into "Statement closing balance" "237.50"
wait_report "main text Cleared through [0-9-]+: € ?250\.00 · Difference: [^0-9]*12\.50$" 20
mark
press field "Cleared: Corner bakery, [0-9-]+"
wait_new "main text Cleared through [0-9-]+: € ?237\.50 · Difference: € ?0\.00$" 20
wait_report "main text The balances match\.$" 10
shot reconcile
mark
press button "Finish reconciliation"
wait_new "main text Statement reconciled\. The checkpoint will show if earlier balances change\.$" 20
shot done

no_page_failures
echo "ok: the register listed the expense, a click ticked it cleared and the reconciliation was saved"
