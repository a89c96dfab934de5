# Fatal start-up: without any display the host cannot start, and a context that cannot be
# built stops it too; both exit 101 with their message on standard error.
set -euo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT

rc=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=/nonexistent XDG_CACHE_HOME=/nonexistent \
  timeout 30 "$1" >/dev/null 2>"$out" || rc=$?
[ "$rc" -eq 101 ] || { echo "FAIL: exit code $rc, expected 101"; cat "$out"; exit 1; }
grep -q "^Could not start the local application: " "$out" ||
  { echo "FAIL: no fatal message"; cat "$out"; exit 1; }
echo "ok: $(head -1 "$out")"

rc=0
ORLO_TEST_BREAK_CONTEXT=1 timeout 30 "$2" >/dev/null 2>"$out" || rc=$?
[ "$rc" -eq 101 ] || { echo "FAIL: exit code $rc, expected 101"; cat "$out"; exit 1; }
grep -q "^failed to create the application context: " "$out" ||
  { echo "FAIL: no context message"; cat "$out"; exit 1; }
echo "ok: $(head -1 "$out")"
