# The app's page is served from the embedded assets on orlo://localhost and renders: its first
# paint is reported and the window's screenshot is not blank.
source "$(dirname "$0")/lib.sh"
start_host "$TEST_HOST_BIN"
wait_report "main first-paint orlo://localhost/index.html(#[^ ]*)?$" 60
sleep 1
w=$(host_windows | head -1)
[ -n "$w" ] || fail "no window"
import -window "$w" "$WORK/shot.png"
colours=$(convert "$WORK/shot.png" -format "%k" info:)
[ "$colours" -gt 8 ] || fail "screenshot is blank ($colours colours)"
echo "ok: page rendered with $colours colours"
