# The package holds exactly the files README.md lists, and declares what the executable links.
source "$(dirname "$0")/lib.sh"
expected=$(sed -n '/<!-- package-files -->/,/<!-- \/package-files -->/p' "$REPO_DIR/README.md" | grep '^/usr/' | sort)
[ -n "$expected" ] || fail "README.md has no package file list"
actual=$(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | sort)
if [ "$expected" != "$actual" ]; then
  diff <(echo "$expected") <(echo "$actual") || true
  fail "the package's files differ from README.md (< README, > package)"
fi
name=$(basename "$DEB")
version=$(dpkg-deb -f "$DEB" Version)
[ "$name" = "orlo-money_${version}_$(dpkg-deb -f "$DEB" Architecture).deb" ] || fail "file name $name"
depends=$(dpkg-deb -f "$DEB" Depends)
for library in libgtk-4-1 libwebkitgtk-6.0-4 libbrotli1; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
sections=$(readelf -S "$UNPACKED/usr/bin/orlo-money")
! grep -Eq '\.symtab|\.debug_' <<<"$sections" || fail "the executable is not stripped"
echo "ok: $(wc -l <<<"$actual") files as README.md lists; $name, $(stat -c %s "$DEB") bytes"
