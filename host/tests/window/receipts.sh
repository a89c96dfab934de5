# Receipts in the real WebKitGTK window: an expense typed through the composer is opened from
# the expenses view, its entry actions' "Attach receipt" opens the receipts block, and a small
# binary file is picked in GTK's own file chooser. The file is listed, downloaded back through
# the host's save dialog into the download folder and compared byte for byte with the original, then removed
# through its confirm. The pictures are kept under build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
# A home of its own: with no configured download folder the host saves downloads there.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$HOME"

start_watched
shot() { shot_window "$main" "$SHOTS/host-receipts-$1.png"; }

press button Expenses
wait_report "main text Everyday spending, with a clear place for every purchase\.$" 30
add_expense 12.80 "Hardware store"
shot added
wait_report "main button [^a-zA-Z]*Hardware store" 20

# The row opens the transaction in the pane; its actions menu reveals the receipts block.
press button "[^a-zA-Z]*Hardware store.*"
wait_report "main button Entry actions at " 20
press button "Entry actions"
wait_report "main menuitem Attach receipt at " 20
press menuitem "Attach receipt"
wait_report "main field Attach files at " 20

# Bytes of every value, so a copy changed by any text handling on the way shows.
head -c 3000 /dev/urandom >"$WORK/till-slip.bin"
printf '\x00\xff\r\n\xef\xbb\xbf' >>"$WORK/till-slip.bin"

# The file field: WebKitGTK opens GTK's own file chooser, where a path typed into its location
# entry picks the file.
press field "Attach files"
pick_file "$WORK/till-slip.bin"
wait_report "main text Attachment saved encrypted$" 30
wait_report "main button Download till-slip\.bin at " 20
wait_report "main button Remove till-slip\.bin at " 20
shot attached

# Downloaded back: the save dialog offers the file's name in the download folder, and the page
# says where the decrypted copy went: the same bytes as the original.
press button "Download till-slip\.bin"
save_dialog Return
wait_report "main text Saved to ~/till-slip\.bin\.$" 30
copy="$HOME/till-slip.bin"
[ -f "$copy" ] || fail "no downloaded copy: $(ls -la "$HOME")"
cmp "$copy" "$WORK/till-slip.bin" >&2 || fail "the downloaded copy differs from the original"

# Removed through its confirm; the details sidebar, opened only now, shows no file.
press button "Remove till-slip\.bin"
wait_report "main text Remove attached file\?$" 20
shot confirm
press button "Remove file"
# The details sidebar through the same menu.
press button "Entry actions"
wait_report "main menuitem Entry details at " 20
press menuitem "Entry details"
wait_report "main text Use “Attach receipt” in the transaction menu to add a file\.$" 20
shot removed
no_page_failures
echo "ok: a file picked in the GTK chooser was stored, downloaded back byte for byte and removed"
