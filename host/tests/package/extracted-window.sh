# The unpacked package (no system install) starts under the test display: one window titled
# "Orlo Money", its class the desktop entry's name, its icon found in the package's own icon
# folder, the page drawn; a close request then ends the process normally. It runs under
# strace -f, so the shipped executable, too, is seen to open no network socket.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../window/trace-check.sh"
if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: skipped"
  exit 77
fi
home="$UNPACKED/home"
mkdir -p "$home"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config"
unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
trace="$UNPACKED/trace.txt"
strace -f -qq -e signal=none -e trace="$NO_NETWORK_TRACE" -o "$trace" \
  "$UNPACKED/usr/bin/orlo-money" 2>"$UNPACKED/stderr.txt" &
pid=$!
# The app is strace's child: end it, and strace follows.
stop() {
  local child
  for child in $(pgrep -P "$pid" 2>/dev/null || true); do kill "$child" 2>/dev/null || true; done
}
trap 'stop; rm -rf "$UNPACKED"' EXIT

window=""
for _ in $(seq 1 240); do
  window=$(xdotool search --onlyvisible --name '^Orlo Money$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "exited: $(cat "$UNPACKED/stderr.txt")"
  sleep 0.25
done
[ -n "$window" ] || fail "no window"
[ "$(xdotool getwindowname "$window")" = "Orlo Money" ] || fail "title: $(xdotool getwindowname "$window")"
app_id=$(basename "$UNPACKED"/usr/share/applications/*.desktop .desktop)
class=$(xprop -id "$window" WM_CLASS)
grep -q "\"$app_id\", \"$app_id\"" <<<"$class" || fail "class: $class"
icon=$(xprop -id "$window" _NET_WM_ICON)
icons=$(grep -c "Icon (" <<<"$icon" || true)
[ "$icons" -gt 0 ] || fail "no _NET_WM_ICON on the window"

# The page draws (not a blank window): wait until the screenshot has some colours.
shots="$REPO_DIR/build/screenshots"
mkdir -p "$shots"
colours=0
for _ in $(seq 1 60); do
  import -window "$window" "$shots/package-window.png" 2>/dev/null || true
  colours=$(convert "$shots/package-window.png" -format "%k" info: 2>/dev/null || echo 0)
  [ "$colours" -gt 8 ] && break
  sleep 0.5
done
[ "$colours" -gt 8 ] || fail "the window stays blank"

# The operating system's close request goes to the page, which saves and closes the window. A
# request that comes before the page listens is dropped, so ask again now and then.
for i in $(seq 0 79); do
  if ((i % 20 == 0)); then
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window" || true
    xdotool key --clearmodifiers alt+F4
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$pid" 2>/dev/null && fail "still running 20 s after the close request"
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc: $(cat "$UNPACKED/stderr.txt")"
check_no_network "$trace" "$XDG_CACHE_HOME"
echo "ok: the unpacked package opened 'Orlo Money' with $icons icon sizes and closed with code 0; $NO_NETWORK_SUMMARY"
