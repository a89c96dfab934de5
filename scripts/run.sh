#!/usr/bin/env bash
# Builds the page and the host and opens the Orlo Money window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
npx vite build --logLevel warn
cmake -S host -B build/host -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/host --parallel "$(nproc)" --target orlo-money
exec build/host/orlo-money
