# Page-initiated navigations to outside addresses leave the window on its document.
source "$(dirname "$0")/lib.sh"
start_host "$TEST_HOST_BIN" "/test/scenario.html#navigate"
wait_report "main after " 60
line=$(report_line "main after ")
grep -q "main after still orlo://localhost/test/scenario.html#navigate" <<<"$line" || fail "navigated: $line"
wait_report "main blob " 10
grep -q "main blob blob:orlo://localhost/" <<<"$(report_line 'main blob ')" || fail "$(report_line 'main blob ')"
[ "$(host_windows | wc -l)" -eq 1 ] || fail "a page opened a window of its own"
echo "ok: $line"
