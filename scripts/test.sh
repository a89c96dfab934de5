#!/usr/bin/env bash
# Runs every test: type check, unit and component tests, the host's unit and window tests,
# and the end-to-end tests in Chromium. Starts its own Xvfb where a display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "== type check"
npx tsc --noEmit -p tsconfig.json

echo "== unit and component tests"
npx vitest run

echo "== page build"
npx vite build --logLevel warn

if [ -f host/CMakeLists.txt ]; then
  echo "== host build and tests"
  bash scripts/test-host.sh
fi

echo "== end-to-end tests"
npx vitest run --config vitest.e2e.config.ts
