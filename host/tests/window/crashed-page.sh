# A window whose web process has died still closes on the OS close request (the page cannot
# answer it any more), and the process then exits 0.
source "$(dirname "$0")/lib.sh"
start_host "$TEST_HOST_BIN" "/test/scenario.html#render"
wait_report "main ready" 60
wait_windows 1
w=$(host_windows)

# The web process is a descendant of the host (through bwrap when sandboxed).
descendants() {
  local pid
  for pid in $(ps -o pid= --ppid "$1"); do
    echo "$pid"
    descendants "$pid"
  done
}
web=""
for pid in $(descendants "$HOST_PID"); do
  if [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = "WebKitWebProces" ]; then web="$pid"; fi
done
[ -n "$web" ] || fail "no web process found"
kill -KILL "$web"
wait_report "main page-terminated" 20
kill -0 "$HOST_PID" || fail "host died with its page"
[ "$(host_windows | wc -l)" -eq 1 ] || fail "window vanished with its page"
close_request "$w"
wait_exit 20
[ "$EXIT_CODE" = "0" ] || fail "exit code $EXIT_CODE: a crashed page left an unclosable window"
echo "ok: the window of a crashed page closes"
