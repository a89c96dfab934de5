# vanta_new_window opens note-1, note-2, ... up to eight windows in all, then refuses.
source "$(dirname "$0")/lib.sh"
start_host "$TEST_HOST_BIN" "/test/scenario.html#notes"
wait_report "main done" 120
for i in 1 2 3 4 5 6 7; do
  grep -q "main note ok \"note-$i\"$" "$REPORT" || fail "note-$i not opened in order"
done
grep -q 'main note err Up to eight note windows can be open at once$' "$REPORT" || fail "ninth window not refused"
grep -q 'main bad-token err Invalid window capability$' "$REPORT" || fail "bad token accepted"
wait_windows 8 60
# Every note window gets the bridge and loads the app page with its token.
for i in 1 2 3 4 5 6 7; do
  wait_report "note-$i first-paint orlo://localhost/index.html\?vanta-window=[0-9a-f-]{36}(#[^ ]*)?$" 60
done
echo "ok: seven note windows numbered in order, the eighth refused"
