# A local server is not the app: the app's local host name resolves to 127.0.0.1 in this web
# view, so a process on port 80 could otherwise be loaded into the real window and be handed
# the bridge, the title bar and the window commands. Every navigation there must be refused
# before a request is made, and nothing of it may reach the page's bridge.
source "$(dirname "$0")/lib.sh"

SITE="$WORK/site"
mkdir -p "$SITE"
# If it ever loads, the look-alike page says whether it got the bridge and the title bar.
cat >"$SITE/index.html" <<'HTML'
<!doctype html><title>look-alike</title>
<script>
  addEventListener("DOMContentLoaded", () =>
    (window.__ORLO_TEST_REPORT__ || (() => {}))(
      "loopback-page bridge=" + typeof window.__ORLO_HOST__ +
        " titlebar=" + (document.querySelector("[data-vanta-titlebar]") !== null)));
</script>
HTML

# serve PORT LOG: an HTTP server on 127.0.0.1 only; prints the bound port, logs every request.
serve() {
  python3 - "$1" "$SITE" "$2" <<'PY' &
import functools, http.server, sys
port, root, log = int(sys.argv[1]), sys.argv[2], sys.argv[3]
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        with open(log, "a") as f:
            f.write(self.requestline + "\n")
try:
    server = http.server.HTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=root))
except OSError:
    print("unavailable", flush=True)
    sys.exit(0)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
}

SERVER_PIDS=()
stop_servers() {
  for pid in "${SERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  cleanup
}
trap stop_servers EXIT

# start_server PORT NAME: starts a server, waits for its port in $WORK/NAME.port.
start_server() {
  serve "$1" "$WORK/$2.log" >"$WORK/$2.port"
  SERVER_PIDS+=($!)
  for _ in $(seq 1 40); do
    [ -s "$WORK/$2.port" ] && return 0
    sleep 0.25
  done
  fail "the local server $2 did not start"
}

start_server 0 ephemeral
port=$(head -1 "$WORK/ephemeral.port")
# Port 80 is the one the local host name leads to; without the right to bind it (or when it is
# taken) the probe still covers the names with an explicit port.
start_server 80 standard
[ "$(head -1 "$WORK/standard.port")" = 80 ] || echo "note: port 80 unavailable, probing port $port only"

start_host "$TEST_HOST_BIN" "/test/scenario.html#loopback:$port"
wait_report "main after " 60
line=$(report_line "main after ")
grep -q "main after still orlo://localhost/test/scenario.html#loopback:$port" <<<"$line" ||
  fail "navigated away: $line"
# Refused by the guard, not merely failed to load (the name may not resolve on every machine).
for target in "http://orlo.localhost/" "https://orlo.localhost/" "http://orlo.localhost:$port/" \
  "http://127.0.0.1:$port/" "http://localhost:$port/"; do
  grep -qF "main navigation-refused $target" "$REPORT" || fail "not refused: $target"
done
if grep -q "loopback-page" "$REPORT"; then fail "a local server's page loaded in the window"; fi
for name in ephemeral standard; do
  if [ -s "$WORK/$name.log" ]; then fail "the local server ($name) was asked: $(cat "$WORK/$name.log")"; fi
done
[ "$(host_windows | wc -l)" -eq 1 ] || fail "a page opened a window of its own"
echo "ok: $line"
