# An OFX statement in the real WebKitGTK window: picked in GTK's file chooser from the
# expenses view's "Import statement", recognised from its content, mapped to a new account
# chosen in WebKitGTK's own select menu, reviewed and imported; the page
# then shows the statement's month, so the imported expense is listed at once. The pictures
# are kept under build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"

start_watched
shot() { shot_window "$main" "$SHOTS/host-statement-$1.png"; }

# An OFX 1.x file (SGML: leaf elements without closing tags) from an earlier month.
printf 'OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>\r\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\r\n<CURDEF>EUR\r\n<BANKACCTFROM><BANKID>30004<ACCTID>12345678<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240305<TRNAMT>-23.40<FITID>W1<NAME>Window Bakery</STMTTRN>\r\n<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240328<TRNAMT>1800.00<FITID>W2<NAME>Window Payroll</STMTTRN>\r\n</BANKTRANLIST>\r\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n' >"$WORK/march.ofx"

press button Expenses
wait_report "main text Everyday spending, with a clear place for every purchase\.$" 30
press button "Import statement"
wait_report "main text Import transactions$" 20
press field "CSV file"
pick_file "$WORK/march.ofx"
wait_report "main text march\.ofx$" 20
wait_report "main text Detected an OFX statement for account 12345678 in EUR with 2 transactions\.$" 20
shot detected
# The file's account goes to a new account of the person's: WebKitGTK shows the select's
# options in a GTK menu, whose last entry is "A new account".
scroll_to field "Import into account"
press field "Import into account"
xdotool key --clearmodifiers End Return
wait_report "main field New account name at [0-9]+ [0-9]+$" 20
press field "New account name"
xdotool type --delay 40 "Window savings"
wait_report "main filled New account name 14$" 20
shot account
scroll_to button "Review 2 rows"
press button "Review 2 rows"
wait_report "main text 2 selected · 0 possible duplicates · 0 invalid\. " 30
wait_report "main field Window Bakery · Expense 23\.40? EUR ?2024-03-05 · Other · Window savings at " 10
scroll_to button "Import 2 selected transactions"
shot reviewed
press button "Import 2 selected transactions"
wait_report "main text 2 transactions imported\.$" 30
# The page moved to March 2024, where the imported rows are: the expense is listed in the
# expenses view.
wait_report "main text March 2024 · EUR$" 20
wait_report "main button .*Window Bakery" 20
shot imported
no_page_failures
echo "ok: an OFX file picked in the GTK chooser was recognised, reviewed, imported, and its month shown"
