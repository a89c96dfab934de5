# --version and --help print and exit 0 without a display (so without a window); anything else
# is refused with a pointer to --help; the version is package.json's.
set -euo pipefail
bin="$1"
repo="$(cd "$(dirname "$0")/../../.." && pwd)"
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail() {
  echo "FAIL: $*"
  echo "--- stdout"; cat "$out"; echo "--- stderr"; cat "$err"
  exit 1
}
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=/srv/ana/data "$@"; }

version=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$repo/package.json")
rc=0
no_display timeout 10 "$bin" --version >"$out" 2>"$err" || rc=$?
[ "$rc" -eq 0 ] || fail "--version exit code $rc"
[ "$(cat "$out")" = "Orlo Money $version" ] || fail "--version printed '$(cat "$out")', package.json says $version"
[ ! -s "$err" ] || fail "--version wrote to standard error"

rc=0
no_display timeout 10 "$bin" --help >"$out" 2>"$err" || rc=$?
[ "$rc" -eq 0 ] || fail "--help exit code $rc"
[ "$(head -1 "$out")" = "Usage: orlo-money [--help | --version]" ] || fail "--help usage line"
grep -qx "  /srv/ana/data/orlo-money" "$out" || fail "--help does not name the profile from XDG_DATA_HOME"
[ ! -s "$err" ] || fail "--help wrote to standard error"

for args in "--verbose" "backup.vanta" "--version --help"; do
  rc=0
  # shellcheck disable=SC2086 # the words are separate arguments
  no_display timeout 10 "$bin" $args >"$out" 2>"$err" || rc=$?
  [ "$rc" -eq 2 ] || fail "'$args' exit code $rc, expected 2"
  grep -q "Try 'orlo-money --help'.$" "$err" || fail "'$args' printed no hint"
done
echo "ok: --version says $version, --help names the profile, other arguments are refused"
