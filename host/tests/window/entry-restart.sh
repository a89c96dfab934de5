# The real page in the real host: a first start creates the vault, an expense typed through the
# composer with the keyboard is saved, the OS close request ends the process (the page saves,
# then closes its window), and a second start of the same profile opens the vault and lists
# the expense.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"

start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
wait_report "main watching" 60
wait_report "main button Settings at [0-9]+ [0-9]+$" 90

add_expense "12.34" "Host smoke lunch"
wait_report "main button [^a-zA-Z]*Host smoke lunch" 30

close_request "$(main_window)"
wait_exit 30
[ "$EXIT_CODE" = "0" ] || fail "exit code $EXIT_CODE after the close request"
no_page_failures

# Second start: the page watcher stays on for this profile, so a fresh report shows what the
# reopened vault lists.
: >"$REPORT"
start_host "$TEST_HOST_BIN"
wait_report "main button Settings at [0-9]+ [0-9]+$" 90
wait_report "main button [^a-zA-Z]*Host smoke lunch" 30
no_page_failures
echo "ok: the expense typed before the close is listed after the restart"
