# The real page in the real host: a first start creates the vault, an expense is added through
# the composer and opened, and its entry actions' "Open in new window" opens a note window
# through vanta_new_window; that window receives the unlocked vault over the handover channel
# (a cloned non-extractable key) and shows the same transaction; a write in the main window
# then reaches the note window over the session channel.
source "$(dirname "$0")/lib.sh"
# A real pointer click at the newest reported centre of a control in the main window
# (the window is undecorated: page and window coordinates agree). `click_line` takes the
# whole report line's pattern, `click_main` a control's label.
click_line() {
  local x y
  read -r x y < <(last_line "$1" | awk '{print $(NF-1), $NF}')
  [ -n "$x" ] || fail "no report line matching /$1/"
  activate "$main" main
  xdotool mousemove --window "$main" "$x" "$y" click 1
}
click_main() { click_line "main $1 at [0-9]+ [0-9]+$"; }
TITLE="Handover lunch"

start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
wait_report "main watching" 30
# The composer gives Amount the caret on the next frame after it opens: until the window
# draws its first frames, that frame could come in the middle of the typing below.
wait_report "main first-paint orlo://localhost/index.html(#[^ ]*)?$" 60
# The rail's quick entry sits at the left edge (the money page has an "Add expense" too).
wait_report "main button Add expense at [0-9]{1,2} [0-9]+$" 60
main=$(host_windows | head -1)
[ -n "$main" ] || fail "no main window"

# An expense, typed into the composer.
click_line "main button Add expense at [0-9]{1,2} [0-9]+$"
# The composer slides in with the caret in Amount; the positions reported while it slides
# are stale, and the first keystrokes make the page report them again.
wait_report "main focus field Amount 0$" 20
xdotool type --delay 30 "12"
wait_report "main filled Amount 2$" 10
# Amount, currency, description: two tabs on.
xdotool key --clearmodifiers Tab Tab
xdotool type --delay 30 "$TITLE"
wait_report "main filled Description ${#TITLE}$" 10
# A category from the suggestions (its position as reported after the slide).
click_main "button Groceries"
wait_report "main filled Category 9$" 10

# Opened in pane 1 from the expenses view.
click_line "main button Expenses at [0-9]{1,2} [0-9]+$"
wait_report "main button .*${TITLE}.* at [0-9]+ [0-9]+$" 20
click_line "main button .*${TITLE}.* at [0-9]+ [0-9]+$"
wait_report "main button Entry actions at [0-9]+ [0-9]+$" 20
# The menu opens on its first item; the second is "Open in new window".
mark
click_main "button Entry actions"
wait_new "main focus menuitem " 10
mark
xdotool key --clearmodifiers Down
wait_new "main focus menuitem Open in new window$" 10
xdotool key --clearmodifiers Return

wait_windows 2 30
wait_report "note-1 text ${TITLE}$" 45

# The handover is over: the token is gone from the note window's address, and both windows
# carry the same session.
wait_report "note-1 url orlo://localhost/index.html\?.*vanta-session=[0-9a-f-]{36}" 10
note_url=$(grep -E "note-1 url .*vanta-session=" "$REPORT" | tail -1)
! grep -q "vanta-window=" <<<"$note_url" || fail "token still in the note window's address: $note_url"
grep -q "vanta-note=note" <<<"$note_url" || fail "the note window was not opened for the transaction: $note_url"
session=$(grep -Eo "vanta-session=[0-9a-f-]{36}" <<<"$note_url")
wait_report "main url orlo://localhost/index.html\?.*${session}" 10

# The session works between the windows as well: a write in the main window (its theme, a
# preference saved under the cross-window write lock) reaches the note window's page.
theme=$(last_line "note-1 theme " | awk '{print $NF}')
[ "$theme" = dark ] && other=light || other=dark
click_main "button Switch colour theme"
wait_report "main theme ${other}$" 10
wait_report "note-1 theme ${other}$" 15

if grep -Eq "^[0-9]+ [a-z0-9-]+ (page-error|page-rejection|alert) " "$REPORT"; then
  fail "a window reported a failure"
fi
# For the record: the key crossed between web processes when each window has its own.
processes=$(pgrep -c -P "$HOST_PID" -f WebKitWebProcess || true)
echo "ok: the note window received the vault and shows '$TITLE' ($processes web processes)"
