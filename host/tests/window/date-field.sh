# The app's own date field in the real WebKitGTK window, on the forecast's "Through" day, by
# keyboard alone: a typed day is taken as typed, End then Up moves the day, Alt+Down opens the
# calendar on that day, Down and Enter choose a week later and give the caret back to the
# field, Escape closes the calendar without a change, and a day that does not exist says
# "Enter a valid date" once the caret leaves it. Each day is checked in the forecast's own
# line ("Forecast through …"). The pictures are kept under build/screenshots/ to look at.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry-lib.sh"
source "$(dirname "$0")/keyboard-lib.sh"
shot() { shot_window "$(main_window)" "$SHOTS/host-date-field-$1.png"; }

start_host "$TEST_HOST_BIN" "/test/scenario.html#watch"
wait_report "main watching" 60
wait_report "main button Settings at [0-9]+ [0-9]+$" 90

mark
click_line "main button Forecast at [0-9]{1,2} [0-9]+$"
wait_new "main text Cash-flow forecast$" 30

# Days are counted in the device's zone, as the page's clock counts them.
typed=$(date -d "+40 days" +%F)
stepped=$(date -d "+42 days" +%F)
picked=$(date -d "+49 days" +%F)
today=$(date +%F)

mark
xdotool key --clearmodifiers ctrl+1
wait_new "focus " 20
tab_to "field Through"
xdotool key --clearmodifiers ctrl+a
mark
xdotool type --delay 60 "$typed"
wait_new "main text Forecast through ${typed}\.$" 20

# The caret at the end is in the day; Up twice moves it two days on.
mark
xdotool key --clearmodifiers End Up Up
wait_new "main text Forecast through ${stepped}\.$" 20

# Alt+Down opens the calendar with the caret on the chosen day.
mark
xdotool key --clearmodifiers alt+Down
wait_new "main focus button [^ ].*${stepped:0:4}$" 20
shot calendar
mark
xdotool key --clearmodifiers Down Return
wait_new "main text Forecast through ${picked}\.$" 20
wait_new "main focus field Through 10$" 20

# Escape closes the calendar and changes nothing.
mark
xdotool key --clearmodifiers alt+Down
wait_new "main focus button [^ ].*[0-9]{4}$" 20
mark
xdotool key --clearmodifiers Page_Down Escape
wait_new "main focus field Through 10$" 20
last_line "main text Forecast through " | grep -q "through ${picked}\.$" ||
  fail "Escape changed the day: $(last_line 'main text Forecast through ')"

# A day that does not exist: the forecast falls back to today and the field says why once
# the caret leaves it.
xdotool key --clearmodifiers ctrl+a
mark
xdotool type --delay 60 "2027-02-30"
wait_new "main text Forecast through ${today}\.$" 20
mark
xdotool key --clearmodifiers Tab
wait_new "main text Enter a valid date$" 20
shot invalid

no_page_failures
echo "ok: the date field took a typed day, Up, the calendar by keyboard (Enter and Escape) and said why 2027-02-30 is no day"
