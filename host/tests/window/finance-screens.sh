# The finance screens in the real WebKitGTK window: Accounts, Recurring, Rules and Forecast open
# from the rail; an account is added through its editor and a monthly plan through the recurring
# editor, both typed by keyboard through xdotool, and each shows its card; the forecast lists
# the new account, and a horizon typed 500 days ahead into its date field is drawn through
# today + 365 days. No page errors. The pictures are kept under build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"
ACCOUNT="Everyday card"
PLAN="Streaming plan"

shot() { shot_window "$(main_window)" "$SHOTS/host-finance-$1.png"; }

# open_view LABEL HEADING: the rail's finance navigation button and the screen's first line.
open_view() {
  mark
  click_line "main button $1 at [0-9]{1,2} [0-9]+$"
  wait_new "main text $2$" 30
}

start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
wait_report "main watching" 60
wait_report "main button Settings at [0-9]+ [0-9]+$" 90

# Accounts: "+ Account" opens the editor with the caret in the name; Enter saves.
open_view Accounts "Account balances"
wait_report "main text Add accounts using the same names already used on your transactions\." 20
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
wait_report "main text Opening [0-9]{4}-[0-9]{2}-[0-9]{2}: 250\.00 EUR$" 20
shot accounts

# Recurring: "+ Recurring entry" opens the entry form with the caret in the amount; the plan
# repeats monthly unless told otherwise.
open_view Recurring "Recurring income & expenses"
wait_report "main text No recurring entries yet\. Add your regular bills or income here\.$" 20
mark
click_line "main button \+ Recurring entry at [0-9]+ [0-9]+$"
wait_new "focus field Amount 0$" 20
wait_report "main field Repeats at [0-9]+ [0-9]+$" 10
type_here Amount "9.99"
tab_to "field Description"
type_here Description "$PLAN"
tab_to "field Category"
type_here Category "Subscriptions"
for _ in 1 2 3; do
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 20); do
    grep -Eq "main subheading ${PLAN}$" "$REPORT" && break 2
    sleep 0.25
  done
done
wait_report "main subheading ${PLAN}$" 10
wait_report "main text Recurring entry saved\. It will enter your totals only when you record it\.$" 10
wait_report "main text Monthly · (Due|Next) [0-9]{4}-[0-9]{2}-[0-9]{2}$" 10
shot recurring

open_view Rules "Payee category rules"
wait_report "main text No rules yet\. " 10
shot rules

open_view Forecast "Cash-flow forecast"
wait_report "main subheading ${ACCOUNT} · EUR$" 20
# The horizon typed into the date field, 500 days ahead, is drawn through today + 365 days.
# The field is reached by keyboard (Ctrl+1, then Tab) and takes the day as one typed text
# ("YYYY-MM-DD" in the system's own format). Days are counted in the device's zone, as the
# page's clock counts them.
target=$(date -d "+500 days" +%F)
limit=$(date -d "+365 days" +%F)
mark
xdotool key --clearmodifiers ctrl+1
wait_new "focus " 20
tab_to "field Through"
mark
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 60 "$target"
wait_new "main text Forecast through ${limit}\.$" 20
shot forecast

no_page_failures
echo "ok: accounts, recurring, rules and forecast opened; the account and the monthly plan were added by keyboard"
