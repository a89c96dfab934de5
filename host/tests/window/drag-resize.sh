# Real moves and resizes through the window manager: pressing on the title bar's drag region
# and dragging moves the window; dragging the south-east resize handle makes it larger.
source "$(dirname "$0")/lib.sh"
start_host "$TEST_HOST_BIN"
wait_report "main first-paint orlo://localhost/index.html(#[^ ]*)?$" 60
wait_windows 1
w=$(host_windows)
# Placed and focused by the window manager before the pointer goes to it.
activate "$w" main
geometry() { xdotool getwindowgeometry --shell "$w"; }
eval "$(geometry)"
x0=$X y0=$Y w0=$WIDTH h0=$HEIGHT

# Press in the middle of the title bar (36 px high) and drag by (120, 90), once the host has
# handed the drag to the window manager.
xdotool mousemove --sync $((x0 + w0 / 2)) $((y0 + 18))
mark
xdotool mousedown 1
wait_new "main drag-begun move$" 10
for step in 1 2 3 4 5 6; do
  xdotool mousemove --sync $((x0 + w0 / 2 + step * 20)) $((y0 + 18 + step * 15))
  sleep 0.1
done
xdotool mouseup 1
moved() { eval "$(geometry)" && [ $((X - x0)) -ge 100 ] && [ $((Y - y0)) -ge 70 ]; }
wait_until 10 "not moved from ($x0,$y0)" moved
eval "$(geometry)"
x1=$X y1=$Y

# The south-east corner handle (10 px) sits in the window's bottom-right corner.
xdotool mousemove --sync $((x1 + w0 - 3)) $((y1 + h0 - 3))
mark
xdotool mousedown 1
wait_new "main drag-begun resize$" 10
for step in 1 2 3 4 5; do
  xdotool mousemove --sync $((x1 + w0 - 3 + step * 12)) $((y1 + h0 - 3 + step * 10))
  sleep 0.1
done
xdotool mouseup 1
resized() { eval "$(geometry)" && [ $((WIDTH - w0)) -ge 40 ] && [ $((HEIGHT - h0)) -ge 30 ]; }
wait_until 10 "not resized from ${w0}x${h0}" resized
eval "$(geometry)"

# The title bar's maximise button (second of three 40 px buttons at the right end) maximises
# through the window manager, and the same button then restores.
maximized() { xprop -id "$w" _NET_WM_STATE | grep -q "_NET_WM_STATE_MAXIMIZED_VERT"; }
eval "$(geometry)"
xdotool mousemove --sync $((X + WIDTH - 60)) $((Y + 18)) click 1
wait_until 10 "the maximise button did not maximise" maximized
eval "$(geometry)"
xdotool mousemove --sync $((X + WIDTH - 60)) $((Y + 18)) click 1
wait_until 10 "the restore button did not restore" eval '! maximized'
echo "ok: moved, resized to ${WIDTH}x${HEIGHT}, maximised and restored from the title bar"
