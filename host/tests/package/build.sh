# Builds the package from the host just built, into the test build's own folder.
set -euo pipefail
out="$1"
repo="$2"
host_build="$3"
OUT_DIR="$out" HOST_BUILD_DIR="$host_build" bash "$repo/scripts/package.sh" --no-build
