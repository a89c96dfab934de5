#!/usr/bin/env bash
# Builds the Debian package build/package/orlo-money_{version}_{arch}.deb: the page and the host
# (build/host), installed through the host's CMake install rules into a staging folder, then
# packed with dpkg-deb. Dependencies are read from what the executable links (dpkg-shlibdeps).
#
#   bash scripts/package.sh              build everything, then package
#   bash scripts/package.sh --no-build   package the host already built in build/host
#
# ORLO_MAINTAINER overrides the maintainer field, OUT_DIR the output folder and HOST_BUILD_DIR
# the host build to package (with --no-build).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

build=1
for arg in "$@"; do
  case "$arg" in
    --no-build) build=0 ;;
    *) echo "usage: scripts/package.sh [--no-build]" >&2; exit 2 ;;
  esac
done

out="${OUT_DIR:-$repo/build/package}"
maintainer="${ORLO_MAINTAINER:-Orlo Money developers <packages@orlo.money>}"
# Reproducible file dates: the last commit's time unless the caller fixed one.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

if [ "$build" = 1 ]; then
  npx vite build --logLevel warn
  cmake -S host -B build/host -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/host --parallel "$(nproc)" --target orlo-money
fi
host_build="${HOST_BUILD_DIR:-$repo/build/host}"
[ -x "$host_build/orlo-money" ] || { echo "$host_build/orlo-money is missing: build the host first" >&2; exit 1; }

root="$out/root"
rm -rf "$root" "$out"/orlo-money_*.deb
mkdir -p "$root"
# Stripped: the debug information stays in the build folder.
DESTDIR="$root" cmake --install "$host_build" --prefix /usr --strip >/dev/null

# What dh_strip also drops: the compiler notes.
objcopy --remove-section=.comment --remove-section=.note "$root/usr/bin/orlo-money"

version=$("$root/usr/bin/orlo-money" --version | awk '{print $NF}')
arch=$(dpkg --print-architecture)
doc="$root/usr/share/doc/orlo-money"

# Debian keeps manual pages and changelogs compressed, without names or dates inside.
gzip -9n "$root/usr/share/man/man1/orlo-money.1"
{
  echo "orlo-money ($version) unstable; urgency=medium"
  echo
  echo "  * Orlo Money $version."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/orlo-money"

# Depends, from the libraries the executable links (GTK 4, WebKitGTK 6.0, brotli, libc...).
shlib_dir=$(mktemp -d)
trap 'rm -rf "$shlib_dir"' EXIT
mkdir -p "$shlib_dir/debian"
printf 'Source: orlo-money\n\nPackage: orlo-money\nArchitecture: any\n' >"$shlib_dir/debian/control"
depends=$(cd "$shlib_dir" && dpkg-shlibdeps -O -e"$root/usr/bin/orlo-money" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
installed_size=$(du -sk --apparent-size --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<EOF
Package: orlo-money
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: misc
Priority: optional
Homepage: https://orlo.money
Description: private ledger for income, spending and monthly budgets
 Orlo Money keeps income, spending and monthly budgets in one encrypted
 vault on this computer: expenses and income with categories, splits, tags
 and payees; monthly budgets with rollover; recurring plans; accounts in EUR,
 USD and GBP with transfers and reconciliation; CSV statement import with
 category rules; a cash-flow forecast; encrypted backups.
 .
 There is no server and no account, and the app opens no network connection.
EOF
(cd "$root" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb="$out/orlo-money_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null

echo "package: $deb ($(stat -c %s "$deb") bytes, installed $installed_size KiB)"
echo "depends: $depends"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print "  " $1 " " $3 " " $6}'
