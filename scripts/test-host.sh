#!/usr/bin/env bash
# Checks the host's C++ (clang-format, clang-tidy), builds the desktop host (with its test build)
# and runs its tests through ctest: the core unit tests, then the window tests on the real
# executables under a private Xvfb with openbox.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -f build/page/index.html ] || npx vite build --logLevel warn

cmake -S host -B build/host -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The C++ gates: one formatting (.clang-format) and clang-tidy (.clang-tidy), both with no
# findings. clang-tidy reads the compile commands the configure step just wrote.
find host -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' |
  xargs clang-format --dry-run --Werror
if ! find host/core host/linux host/tools host/tests -name '*.cpp' |
  xargs -P "$(nproc)" -n 1 clang-tidy -p build/host --quiet >build/host/clang-tidy.log 2>&1; then
  grep -v ' warnings\? generated\.$' build/host/clang-tidy.log >&2
  echo "clang-tidy found the above" >&2
  exit 1
fi

cmake --build build/host --parallel "$(nproc)" --target orlo-money orlo-money-testhost orlo-core-tests

xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${fd_file:-}" ] && rm -f "$fd_file"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the file.
fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$fd_file" ] && break
  sleep 0.1
done
[ -s "$fd_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$fd_file" | tr -d '[:space:]')"

# openbox: maximise, focus and Alt+F4 need a window manager.
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

cd build/host
# Under CI a real-window test that fails is run once more: the window manager and the X server
# under a loaded machine can lose a focus change the test cannot see. A second failure fails;
# the log keeps the first one (ctest prints every run).
repeat=()
[ "${CI:-}" = "true" ] && repeat=(--repeat until-pass:2)
ctest --output-on-failure --timeout 120 "${repeat[@]}" "$@"
