import { defineConfig } from "vitest/config";

// The palette benchmark drives Chromium; it runs on its own, never in the unit suite.
export default defineConfig({
  test: {
    include: ["bench/palette.bench.ts"],
    environment: "node",
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
