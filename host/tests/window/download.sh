# Backup downloads (an object URL of the app origin with a file name) ask where to save in
# GTK's save dialog, opened on the page's file name in the download folder: accepting saves the
# file there and tells the page where; cancelling writes nothing and tells the page so.
source "$(dirname "$0")/lib.sh"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$HOME"
start_host "$TEST_HOST_BIN" "/test/scenario.html#download"
wait_report "main ready" 60

save_dialog Return
wait_report "main download saved ~/orlo-money-2026-12-15.vanta$" 30
[ "$(cat "$HOME/orlo-money-2026-12-15.vanta" 2>/dev/null)" = "first backup" ] || fail "first download: $(ls -la "$HOME")"

save_dialog Escape
wait_report "main download cancelled $" 30
[ "$(cat "$HOME/orlo-money-2026-12-15.vanta")" = "first backup" ] || fail "the cancelled download changed the file"
[ "$(find "$HOME" -maxdepth 1 -type f | wc -l)" -eq 1 ] || fail "the cancelled download wrote a file: $(ls -la "$HOME")"
echo "ok: the saved download is where the page was told, the cancelled one wrote nothing"
