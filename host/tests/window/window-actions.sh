# vanta_window: the state, the refused "maximize", real maximise/restore read back, minimise;
# and the bridge object cannot be replaced by the page.
source "$(dirname "$0")/lib.sh"
start_host "$TEST_HOST_BIN" "/test/scenario.html#actions"
wait_report "main done" 60
expect() { grep -q -- "$1" "$REPORT" || fail "missing: $1"; }
expect "main shape object true function$"
expect "main kept true$"
expect "main platform true object object function function object function$"
expect 'main state ok {"maximized":false}$'
expect 'main maximize err Invalid argument `action` for command `vanta_window`'
expect 'main missing err Invalid argument `action` for command `vanta_window`'
expect "main unknown err Unknown command$"
expect 'main after-toggle ok {"maximized":true}$'
expect 'main after-restore ok {"maximized":false}$'
expect 'main minimize ok {"maximized":false}$'
echo "ok: window actions"
