#!/usr/bin/env bash
# Installs what building and testing Orlo Money needs on Debian 12: the Debian packages
# (toolchain with clang-format and clang-tidy, GTK 4, WebKitGTK 6.0, brotli, GoogleTest,
# Chromium, Xvfb and the window tools the host tests use, the icon renderer and the package
# checks) and the npm packages from package-lock.json. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git clang-format clang-tidy
  libgtk-4-dev libwebkitgtk-6.0-dev libbrotli-dev libgtest-dev
  chromium xvfb xdotool x11-utils openbox imagemagick procps
  librsvg2-bin desktop-file-utils appstream lintian strace
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# Node.js comes with the machine (20 or newer); Debian 12's own nodejs is too old for Vite.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "Node.js 20 or newer with npm is needed; install it, then run this again." >&2
  exit 1
fi
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
  echo "Node.js 20 or newer is needed (found $(node --version 2>/dev/null || echo none))." >&2
  exit 1
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.orlo-lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
