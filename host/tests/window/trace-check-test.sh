# The no-network trace check itself: each line below, added to a trace of a clean session, must
# pass or fail as marked, so a slip in its patterns cannot turn the no-network test into a no-op.
set -euo pipefail
source "$(dirname "$0")/trace-check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The app's own cache folder, where WebKit keeps its bus proxies; written @CACHE@ in the cases.
runtime="$work/cache"
clean='100 execve("/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/WebKitNetworkProcess", ["x"], 0x1 /* 9 vars */) = 0
101 execve("/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/WebKitWebProcess", ["x"], 0x1 /* 9 vars */) = 0
100 socket(AF_UNIX, SOCK_STREAM|SOCK_CLOEXEC, 0) = 4
100 socket(AF_NETLINK, SOCK_RAW|SOCK_CLOEXEC, NETLINK_ROUTE) = 5'
cases=(
  'pass|100 connect(4, {sa_family=AF_UNIX, sun_path=@"/tmp/.X11-unix/X0"}, 20) = 0'
  'pass|100 connect(4, {sa_family=AF_UNIX, sun_path="/tmp/.X11-unix/X12"}, 110) = 0'
  'pass|100 connect(9, {sa_family=AF_UNIX, sun_path="/var/run/dbus/system_bus_socket"}, 110) = -1 ENOENT'
  'pass|100 connect(9, {sa_family=AF_UNIX, sun_path="/run/user/1000/bus"}, 110) = 0'
  'pass|100 connect(9, {sa_family=AF_UNIX, sun_path="/run/user/1000/wayland-0"}, 110) = 0'
  'pass|101 connect(16, {sa_family=AF_UNIX, sun_path="@CACHE@/webkitgtk/at-spi-bus"}, 110) = 0'
  'pass|101 connect(16, {sa_family=AF_UNIX, sun_path="@CACHE@/webkitgtk/dbus-proxy-1"} <unfinished ...>'
  'fail|100 socket(AF_INET, SOCK_STREAM|SOCK_CLOEXEC, IPPROTO_TCP) = 7'
  'fail|100 socket(AF_INET6, SOCK_DGRAM|SOCK_CLOEXEC, IPPROTO_IP) = 7'
  'fail|100 socket(AF_PACKET, SOCK_RAW, 768) = 7'
  'fail|100 socket(AF_INET, SOCK_DGRAM|SOCK_NONBLOCK, IPPROTO_IP <unfinished ...>'
  'fail|100 connect(7, {sa_family=AF_INET, sin_port=htons(443), sin_addr=inet_addr("93.184.216.34")}, 16) = 0'
  'fail|100 connect(7, {sa_family=AF_INET6, sin6_port=htons(53), sin6_flowinfo=htonl(0), inet_pton(AF_INET6, "::1", &sin6_addr), sin6_scope_id=0}, 28) = -1 ENETUNREACH'
  'fail|100 connect(7, {sa_family=AF_UNSPEC, sa_data="\0\0"}, 16) = 0'
  'fail|100 connect(7, {sa_family=AF_UNIX, sun_path="/var/run/nscd/socket"}, 110) = 0'
  'fail|100 connect(7, {sa_family=AF_UNIX, sun_path="@WORK@/other/webkitgtk/bus"}, 110) = 0'
  'fail|100 connect(7, {sa_family=AF_UNIX, sun_path="/tmp/.X11-unix/X0/../../run/x"}, 110) = 0'
  'fail|100 io_uring_setup(8, {flags=0, sq_thread_cpu=0, sq_thread_idle=0}) = 9'
)
# The check's fail: note the failure instead of ending this script.
fail() {
  echo "$*" >"$work/failed"
  return 1
}
failures=0
for entry in "${cases[@]}"; do
  expect="${entry%%|*}"
  line="${entry#*|}"
  line="${line//@CACHE@/$runtime}"
  line="${line//@WORK@/$work}"
  printf '%s\n%s\n' "$clean" "$line" >"$work/trace.txt"
  rm -f "$work/failed"
  (check_no_network "$work/trace.txt" "$runtime") >/dev/null 2>&1 || true
  got=pass
  [ -f "$work/failed" ] && got=fail
  if [ "$got" != "$expect" ]; then
    echo "FAIL: expected $expect, got $got: $line"
    failures=$((failures + 1))
  fi
done
# A trace in which the web processes were not followed proves nothing.
grep -v WebKitWebProcess <<<"$clean" >"$work/trace.txt"
rm -f "$work/failed"
(check_no_network "$work/trace.txt" "$runtime") >/dev/null 2>&1 || true
[ -f "$work/failed" ] || { echo "FAIL: a trace without the web process passed"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "ok: the trace check passes ${#cases[@]} local and network cases as marked"
