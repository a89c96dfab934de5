# The real page in the real host: a first start creates the vault, a click on "Open in new
# window" opens a note window through vanta_new_window, and that window receives the unlocked
# vault over the handover channel (a cloned non-extractable key) and shows the inbox record;
# a write in the main window then reaches the note window over the session channel.
source "$(dirname "$0")/lib.sh"
# The newest report line that matches (a button's latest position).
last_line() { grep -E -- "$1" "$REPORT" | tail -1; }
start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
wait_report "main watching" 30
wait_report "main button Open in new window at [0-9]+ [0-9]+$" 60
read -r x y < <(last_line "main button Open in new window at " | awk '{print $(NF-1), $NF}')
main=$(host_windows | head -1)
[ -n "$main" ] || fail "no main window"
shown=$(report_line "main text Inbox folder: " | sed 's/.* text Inbox folder: //')
[ -n "$shown" ] || fail "the main window shows no inbox folder"

# A real pointer click on the button (the window is undecorated: page and window coordinates agree).
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" "$x" "$y" click 1

wait_windows 2 30
wait_report "note-1 text This window shows: " 45
note_shows=$(report_line "note-1 text This window shows: " | sed 's/.* text This window shows: //')
[ "$note_shows" = "$shown" ] || fail "the note window shows '$note_shows', not the inbox '$shown'"
# Same vault in both windows: the note window counts the same records.
main_count=$(report_line "main text [0-9]+ records? in this vault" | sed 's/.* text //')
wait_report "note-1 text ${main_count}$" 10

# The handover is over: the token is gone from the note window's address, and both windows
# carry the same session.
wait_report "note-1 url orlo://localhost/index.html\?.*vanta-session=[0-9a-f-]{36}" 10
note_url=$(grep -E "note-1 url .*vanta-session=" "$REPORT" | tail -1)
! grep -q "vanta-window=" <<<"$note_url" || fail "token still in the note window's address: $note_url"
session=$(grep -Eo "vanta-session=[0-9a-f-]{36}" <<<"$note_url")
wait_report "main url orlo://localhost/index.html\?.*${session}" 10

# The session works between the windows as well: a write in the main window (its theme, a
# preference saved under the cross-window write lock) reaches the note window's page.
theme=$(last_line "note-1 theme " | awk '{print $NF}')
[ "$theme" = dark ] && other=light || other=dark
read -r x y < <(last_line "main button Switch colour theme at " | awk '{print $(NF-1), $NF}')
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" "$x" "$y" click 1
wait_report "main theme ${other}$" 10
wait_report "note-1 theme ${other}$" 15

if grep -Eq "^[0-9]+ [a-z0-9-]+ (page-error|page-rejection|alert) " "$REPORT"; then
  fail "a window reported a failure"
fi
# For the record: the key crossed between web processes when each window has its own.
processes=$(pgrep -c -P "$HOST_PID" -f WebKitWebProcess || true)
echo "ok: the note window received the vault and shows '$note_shows' ($processes web processes)"
