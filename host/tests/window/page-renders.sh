# The app's page is served from the embedded assets on orlo://localhost and renders: its first
# paint is reported and the window's screenshot is not blank.
source "$(dirname "$0")/lib.sh"
start_host "$TEST_HOST_BIN"
wait_report "main first-paint orlo://localhost/index.html(#[^ ]*)?$" 60
w=$(host_windows | head -1)
[ -n "$w" ] || fail "no window"
# The picture may lag the page's report by a few frames.
drawn() { shot_window "$w" "$WORK/shot.png" && [ "$SHOT_COLOURS" -gt 8 ]; }
wait_until 20 "the screenshot stayed blank" drawn
echo "ok: page rendered with $SHOT_COLOURS colours"
