# The OS close request never closes a window: with no page handler the window stays; once the
# page listens (after a key press) it hears "vanta-close-request" and decides; vanta_window
# "close" destroys the last window and the process exits 0.
source "$(dirname "$0")/lib.sh"
start_host "$TEST_HOST_BIN" "/test/scenario.html#close"
wait_report "main ready" 60
wait_windows 1
w=$(host_windows)
close_request "$w"
# The page's answer to a key press comes after the host has finished with the request.
xdotool key --clearmodifiers x
wait_report "main handler-installed" 20
kill -0 "$HOST_PID" || fail "host exited on a close request"
[ "$(host_windows | wc -l)" -eq 1 ] || fail "window closed without a page handler"
close_request "$w"
wait_report "main close-request 1" 10
[ "$(host_windows | wc -l)" -eq 1 ] || fail "window closed on the first handled request"
close_request "$w"
wait_report "main close-request 2" 10
wait_exit 20
[ "$EXIT_CODE" = "0" ] || fail "exit code $EXIT_CODE after the page closed its last window"
echo "ok: close requests reach the page; closing the last window exits 0"
