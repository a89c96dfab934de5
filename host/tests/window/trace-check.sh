# Reads a trace written by `strace -f -qq -e signal=none -e trace=$NO_NETWORK_TRACE -o FILE` and
# fails (through the caller's `fail`) on anything that reaches for the network:
# - a socket of any family but AF_UNIX and AF_NETLINK (netlink is the kernel's route table, which
#   GLib's network monitor reads), so no internet socket of any kind;
# - a connect to anything but a local Unix socket on this list: the X server, a Wayland
#   compositor, the D-Bus system, session and accessibility buses, and the D-Bus proxies WebKit
#   starts for its own sandboxed processes (under webkitgtk/ in the folder given as $2: the
#   user's runtime folder, or the cache folder when there is none);
# - io_uring, which could open sockets out of strace's sight.
# It also checks that strace followed the web and network processes. Not for a subshell (fail
# must end the test): the summary goes to NO_NETWORK_SUMMARY.
NO_NETWORK_TRACE="socket,connect,execve,io_uring_setup"

check_no_network() {
  local trace="$1" runtime="$2" process allowed bad_sockets bad_connects uring
  for process in WebKitWebProcess WebKitNetworkProcess; do
    grep -Eq "execve\(\"[^\"]*/$process\"" "$trace" || fail "strace did not follow $process"
  done
  allowed="@?/tmp/\\.X11-unix/X[0-9]+|[^\"]*/wayland-[0-9]+|(/var)?/run/dbus/system_bus_socket"
  allowed+="|/run/user/[0-9]+/bus|/run/user/[0-9]+/at-spi/bus(_[0-9]+)?|${runtime//./\\.}/webkitgtk/[^\"]+"
  bad_sockets=$(grep -E '^[0-9]+ +socket\(' "$trace" | grep -Ev 'socket\((AF_UNIX|AF_NETLINK),' || true)
  bad_connects=$(grep -E '^[0-9]+ +connect\(' "$trace" |
    grep -Ev "connect\([0-9]+, \{sa_family=AF_UNIX, sun_path=@?\"($allowed)\"\}" || true)
  uring=$(grep -E '^[0-9]+ +io_uring_setup\(' "$trace" || true)
  if [ -n "$bad_sockets$bad_connects$uring" ]; then
    printf '%s\n' "$bad_sockets" "$bad_connects" "$uring" | sed '/^$/d' >&2
    fail "the app reached for the network"
  fi
  NO_NETWORK_SUMMARY="$(awk '{print $1}' "$trace" | sort -u | wc -l) processes traced,"
  NO_NETWORK_SUMMARY+=" $(grep -Ec '^[0-9]+ +socket\(' "$trace" || true) sockets (Unix and netlink only),"
  NO_NETWORK_SUMMARY+=" $(grep -Ec '^[0-9]+ +connect\(' "$trace" || true) connects (local Unix sockets on the list only)"
}
