# A full session of the real app: first start (the vault is created), a change saved in the
# vault (the colour theme), an encrypted backup downloaded, and a close request that ends the
# process. Run with a third argument:
#
#   strace     under strace -f, which follows every process the host starts (the web and
#              network processes, through WebKit's bubblewrap sandbox); trace-check.sh says
#              what fails: any socket but a Unix or netlink one, any connect but to a local
#              Unix socket on its list (X server, Wayland, D-Bus, WebKit's own D-Bus proxies).
#   namespace  inside an empty network namespace (unshare -n: no interface but a downed
#              loopback), where the same session must work unchanged.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/trace-check.sh"
mode="$3"
# Under strace the host is strace's child: on failure end the host first, and strace follows.
end_traced_host() {
  local child
  if [ -n "$HOST_PID" ]; then
    for child in $(pgrep -P "$HOST_PID" 2>/dev/null || true); do kill "$child" 2>/dev/null || true; done
  fi
  cleanup
}
trap end_traced_host EXIT
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config"
unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME"
TRACE="$WORK/trace.txt"

case "$mode" in
  strace)
    wrapper=(strace -f -qq -e signal=none -e trace="$NO_NETWORK_TRACE" -o "$TRACE")
    ;;
  namespace)
    wrapper=(unshare --net)
    [ "$(id -u)" -eq 0 ] || wrapper=(unshare --map-root-user --net)
    "${wrapper[@]}" true 2>"$STDERR" || fail "cannot create a network namespace: $(cat "$STDERR")"
    ;;
  *) fail "unknown mode '$mode'" ;;
esac

# The window, found by its title on this test's own display (the traced host is strace's child).
app_window() { xdotool search --onlyvisible --name '^Orlo Money$' 2>/dev/null | head -1 || true; }
# press KIND LABEL: a real pointer click on the newest reported place of a button or field.
press() {
  local kind="$1" label="$2" x y window
  wait_report "main $kind $label at [0-9]+ [0-9]+$" 30
  read -r x y < <(last_line "main $kind $label at " | awk '{print $(NF-1), $NF}')
  window=$(app_window)
  [ -n "$window" ] || fail "no window"
  activate "$window" main
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

ORLO_TEST_REPORT="$REPORT" ORLO_TEST_START="/test/scenario.html#watch" \
  "${wrapper[@]}" "$TEST_HOST_BIN" 2>"$STDERR" &
HOST_PID=$!

# First start: the vault is created and opens without a passphrase (the settings button shows
# only in an open vault).
wait_report "main watching" 60
wait_report "main button Settings at [0-9]+ [0-9]+$" 90
theme=$(last_line "main theme " | awk '{print $NF}')
[ "$theme" = dark ] && other=light || other=dark

# WebKit's sandbox stays on: the web process runs inside bubblewrap, in the namespace too.
app_pid="$HOST_PID"
[ "$mode" = strace ] && app_pid=$(pgrep -P "$HOST_PID" | head -1)
pgrep -P "$app_pid" -x bwrap >/dev/null || fail "no sandboxed web process (bwrap) under the host"

# A change saved into the vault.
press button "Switch colour theme"
wait_report "main theme ${other}$" 15

# A backup from the settings page: the page asks for the backup's passphrase twice, then the
# host's save dialog saves the file in the download folder (the home folder here).
press button "Settings"
# The settings may run past the window's foot: the wheel scrolls the button into the window.
wait_report "main button Export backup at [0-9-]+ [0-9-]+$" 30
scroll_to button "Export backup" "$(app_window)"
press button "Export backup"
wait_report "main text Choose a backup passphrase" 15
passphrase="calm ledger 2026 spring"
for field in "New passphrase" "Repeat passphrase"; do
  press field "$field"
  xdotool type --delay 30 "$passphrase"
  wait_report "main filled $field ${#passphrase}$" 15
done
press button "Continue"
# The save dialog offers the backup's name in the download folder; the page says where it went.
save_dialog Return
wait_report "main text Saved to ~/orlo-money-[0-9]{4}-[0-9]{2}-[0-9]{2}\.vanta\.$" 30
backup=$(find "$HOME" -maxdepth 1 -name 'orlo-money-*.vanta' -size +0 | head -1)
[ -n "$backup" ] || fail "no backup file in $HOME: $(ls -la "$HOME")"
grep -q '"ciphertext"' "$backup" || fail "the backup is not a sealed vault: $(head -c 200 "$backup")"

# Close: the page saves and closes its window; the process ends normally.
close_request "$(app_window)"
wait_exit 30
[ "$EXIT_CODE" = "0" ] || fail "exit code $EXIT_CODE after the close request"
if grep -Eq "^[0-9]+ [a-z0-9-]+ (page-error|page-rejection|alert) " "$REPORT"; then
  fail "the page reported a failure"
fi

if [ "$mode" = namespace ]; then
  echo "ok: in an empty network namespace the session worked: vault created, theme $other saved, $(basename "$backup") written, exit 0"
  exit 0
fi

check_no_network "$TRACE" "$XDG_CACHE_HOME"
echo "ok: no network in a full session: $NO_NETWORK_SUMMARY"
