# A profile or cache folder that cannot be created or written stops start-up before any window
# with exit code 101 and a message naming the folder and the reason; nothing crashes.
source "$(dirname "$0")/lib.sh"
run_case() {
  local name="$1" expect="$2" rc=0
  shift 2
  env "$@" timeout 30 "$HOST_BIN" >/dev/null 2>"$STDERR" || rc=$?
  [ "$rc" -eq 101 ] || fail "$name: exit code $rc, expected 101"
  grep -Eq "^Could not start the local application: $expect$" "$STDERR" || fail "$name: message"
  echo "ok: $name: $(tail -1 "$STDERR")"
}
mkdir -p "$WORK/home"
export HOME="$WORK/home"
unset XDG_DATA_HOME XDG_CACHE_HOME

# A file where the data folder should be.
: >"$WORK/a-file"
run_case "data folder under a file" \
  "cannot create the profile folder $WORK/a-file/orlo-money: Not a directory" \
  XDG_DATA_HOME="$WORK/a-file" XDG_CACHE_HOME="$WORK/cache"
run_case "cache folder under a file" \
  "cannot create the cache folder $WORK/a-file/orlo-money: Not a directory" \
  XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/a-file"

# A profile folder that exists but is read-only. Root ignores permission bits, so there the
# folder sits on a read-only mount of its own instead.
mkdir -p "$WORK/locked/orlo-money"
if [ "$(id -u)" -eq 0 ]; then
  run_in_locked() {
    unshare -m sh -c 'mount -t tmpfs -o ro tmpfs "$0/orlo-money" && exec "$@"' "$WORK/locked" "$@"
  }
  rc=0
  run_in_locked env XDG_DATA_HOME="$WORK/locked" XDG_CACHE_HOME="$WORK/cache" \
    timeout 30 "$HOST_BIN" >/dev/null 2>"$STDERR" || rc=$?
  [ "$rc" -eq 101 ] || fail "read-only profile: exit code $rc, expected 101"
  grep -Eq "^Could not start the local application: cannot (protect|write to) the profile folder $WORK/locked/orlo-money: Read-only file system$" "$STDERR" ||
    fail "read-only profile: message"
  echo "ok: read-only profile: $(tail -1 "$STDERR")"
else
  # Without root the folder cannot be made read-only for its own owner (the host would chmod it
  # back), so its parent is: the folder cannot be created there.
  rmdir "$WORK/locked/orlo-money"
  chmod 0500 "$WORK/locked"
  run_case "read-only data folder" \
    "cannot create the profile folder $WORK/locked/orlo-money: Permission denied" \
    XDG_DATA_HOME="$WORK/locked" XDG_CACHE_HOME="$WORK/cache"
  chmod 0700 "$WORK/locked"
fi
