# The desktop entry and the AppStream metainfo validate (no network), and they agree with each
# other and with the icon in the package.
source "$(dirname "$0")/lib.sh"
apps="$UNPACKED/usr/share/applications"
entry=$(ls "$apps"/*.desktop)
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$UNPACKED"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
# validate-tree also checks the metainfo's launchable against the desktop entry and its icon.
appstreamcli validate-tree --no-net "$UNPACKED" || fail "appstreamcli validate-tree"

field() { sed -n "s/^$1=//p" "$entry"; }
[ "$(field Name)" = "Orlo Money" ] || fail "Name=$(field Name)"
[ "$(field Comment)" = "A private ledger for income, spending and monthly budgets." ] || fail "Comment=$(field Comment)"
[ "$(field Categories)" = "Office;Finance;" ] || fail "Categories=$(field Categories)"
[ -x "$UNPACKED/usr/bin/$(field Exec)" ] || fail "Exec=$(field Exec) is not in /usr/bin"
icon=$(field Icon)
[ "$(basename "$entry" .desktop)" = "$icon" ] || fail "the icon is not named after the entry"
[ -f "$UNPACKED/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
for size in 16 22 24 32 48 64 128 256 512; do
  png="$UNPACKED/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] || fail "icon $png is not ${size}x${size}"
done
# The window class the host sets is the entry's name, so desktops match the window to it.
[ "$(field StartupWMClass)" = "$icon" ] || fail "StartupWMClass=$(field StartupWMClass)"
version=$("$UNPACKED/usr/bin/orlo-money" --version | awk '{print $NF}')
grep -q "<release version=\"$version\"" "$UNPACKED"/usr/share/metainfo/*.xml || fail "metainfo lacks release $version"
grep -q "<screenshot type=\"default\">" "$UNPACKED"/usr/share/metainfo/*.xml || fail "no screenshot"
echo "ok: desktop entry and metainfo valid, icon $icon in 9 sizes and SVG"
