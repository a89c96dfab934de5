# The shipped executable opens exactly one window: "Orlo Money", 1100 x 760 inner size,
# minimum 340 x 520, no decorations, with its icon, showing /index.html (the page's own title).
source "$(dirname "$0")/lib.sh"
start_host "$HOST_BIN"
wait_windows 1 60
w=$(host_windows)
# The shipped build has no report channel: the window manager's view of the window is what
# there is to wait on.
shown() { xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable" && xprop -id "$w" _NET_WM_ICON 2>/dev/null | grep -q "Icon ("; }
wait_until 20 "the window was not shown with its icon" shown
[ "$(host_windows | wc -l)" -eq 1 ] || fail "more than one window"
title=$(xdotool getwindowname "$w")
[ "$title" = "Orlo Money" ] || fail "title is '$title'"
geometry=$(xwininfo -id "$w")
grep -q "Width: 1100" <<<"$geometry" || fail "width: $(grep Width <<<"$geometry")"
grep -q "Height: 760" <<<"$geometry" || fail "height: $(grep Height <<<"$geometry")"
hints=$(xprop -id "$w" WM_NORMAL_HINTS _MOTIF_WM_HINTS _NET_FRAME_EXTENTS)
grep -q "program specified minimum size: 340 by 520" <<<"$hints" || fail "minimum size: $hints"
# Motif hints: flags has the decorations bit (2) and decorations are 0.
grep -Eq "_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x[0-9a-f]*[2367abef], 0x[0-9a-f]+, 0x0" <<<"$hints" ||
  fail "decorations not turned off: $hints"
# The window manager drew no frame around it.
if grep -q "_NET_FRAME_EXTENTS(CARDINAL)" <<<"$hints"; then
  grep -q "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" <<<"$hints" || fail "framed: $hints"
fi
# Run from the build folder, the window still gets its icon (from build/host/icons) and the
# desktop entry's name as its class.
icon=$(xprop -id "$w" _NET_WM_ICON)
grep -q "Icon (" <<<"$icon" || fail "no _NET_WM_ICON on the window"
class=$(xprop -id "$w" WM_CLASS)
grep -q '"money.orlo.OrloMoney", "money.orlo.OrloMoney"' <<<"$class" || fail "class: $class"
# A drag below the minimum leaves it at least 340 x 520.
size() { xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
xdotool windowsize "$w" 100 100
wait_until 10 "the window kept 1100x760 after a resize" eval '[ "$(size)" != 1100x760 ]'
read -r width height < <(xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[ "$width" -ge 340 ] && [ "$height" -ge 520 ] || fail "shrunk to ${width}x${height}"
echo "ok: one undecorated 1100x760 window titled Orlo Money"
