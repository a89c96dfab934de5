# The Reports view in the real WebKitGTK window: the rail opens it, its first report shows
# its heading and a drawn chart, a press on another report's tab shows that report, and the
# arrow keys move between the tabs. Over the workspace the title bar keeps only the window
# controls. The pictures are kept under build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"

start_watched
# The workspace lies under the title bar, which keeps only the window controls.
wait_report "main titlebar workspace$" 15

# shot NAME: the window's picture, which must show more than a blank surface.
shot() {
  local file="$SHOTS/host-reports-$1.png" colours
  import -window "$(main_window)" "$file"
  colours=$(convert "$file" -format "%k" info:)
  [ "$colours" -gt 8 ] || fail "the $1 report looks blank ($colours colours)"
}

mark
press button Reports
wait_new "main text Where the money goes, how it changes and what it adds up to\.$" 30
wait_new "main text Spending by category · .* · EUR$" 30
shot spending

mark
press button "Income and spending"
wait_new "main text Income and spending · .* · EUR$" 30
wait_new "main focus tab Income and spending$" 15
shot cash-flow

# The tabs move by keyboard: Right goes to the next report and takes the caret with it.
mark
xdotool key --clearmodifiers Right
wait_new "main focus tab Category trend$" 15
wait_new "main text Category trend · .* · EUR$" 15
mark
xdotool key --clearmodifiers End
wait_new "main focus tab Payees$" 15
wait_new "main text Payees · .* · EUR$" 15
shot payees

no_page_failures
echo "ok: the Reports view opened from the rail, a tab press and the arrow keys showed three reports"
