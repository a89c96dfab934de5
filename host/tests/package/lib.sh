# Shared by the package checks: $1 is the folder scripts/package.sh wrote the package into, $2
# the repository. Each check unpacks the package (dpkg-deb -x, no system install) on its own.
set -euo pipefail
PACKAGE_DIR="$1"
REPO_DIR="$2"
shopt -s nullglob
debs=("$PACKAGE_DIR"/orlo-money_*_*.deb)
shopt -u nullglob
[ "${#debs[@]}" -eq 1 ] || { echo "FAIL: expected one package in $PACKAGE_DIR, found ${#debs[@]}"; exit 1; }
DEB="${debs[0]}"
UNPACKED=$(mktemp -d "${TMPDIR:-/tmp}/orlo-package.XXXXXX")
trap 'rm -rf "$UNPACKED"' EXIT
dpkg-deb -x "$DEB" "$UNPACKED"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
