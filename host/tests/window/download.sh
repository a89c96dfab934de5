# A backup download (an object URL of the app origin with a file name) is saved in the user's
# download folder; a second one on the same day gets a numbered name instead of failing.
source "$(dirname "$0")/lib.sh"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$HOME"
start_host "$TEST_HOST_BIN" "/test/scenario.html#download"
wait_report "main ready" 60
for _ in $(seq 1 80); do
  [ -f "$HOME/orlo-money-2026-12-15 (2).vanta" ] && break
  sleep 0.25
done
[ "$(cat "$HOME/orlo-money-2026-12-15.vanta" 2>/dev/null)" = "first backup" ] || fail "first download: $(ls -la "$HOME")"
[ "$(cat "$HOME/orlo-money-2026-12-15 (2).vanta" 2>/dev/null)" = "second backup" ] || fail "second download: $(ls -la "$HOME")"
echo "ok: both downloads saved"
