#!/usr/bin/env bash
# Runs every test: type check, unit and component tests, the host's unit and window tests (with
# the Debian package checks and the no-network tests), and the end-to-end tests in Chromium.
# Starts its own Xvfb where a display is needed.
# Ends with one line that adds up every suite: "tests: N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

results=build/test-results
rm -rf "$results"
mkdir -p "$results"

echo "== type check, formatting, lint and dead code"
npx tsc --noEmit -p tsconfig.json
npm run --silent format:check
npm run --silent lint
npx knip --no-progress

echo "== unit and component tests"
npx vitest run --reporter=default --reporter=json --outputFile.json="$results/unit.json"

echo "== page build"
npx vite build --logLevel warn

echo "== host build and tests"
bash scripts/test-host.sh 2>&1 | tee "$results/host.log"

echo "== end-to-end tests"
npx vitest run --config vitest.e2e.config.ts --reporter=default --reporter=json \
  --outputFile.json="$results/e2e.json"

node scripts/test-summary.mjs "$results"
