# lintian finds no errors and no warnings in the package.
source "$(dirname "$0")/lib.sh"
report=$(lintian --tag-display-limit 0 "$DEB" 2>&1 | grep -v "running with root privileges" || true)
echo "$report"
if grep -Eq "^[EW]: " <<<"$report"; then fail "lintian: $(grep -Ec '^E: ' <<<"$report") errors, $(grep -Ec '^W: ' <<<"$report") warnings"; fi
echo "ok: lintian reports no errors or warnings"
