import { defineConfig } from "vitest/config";

// The entry benchmark drives Chromium; it runs on its own, never in the unit suite.
export default defineConfig({
  test: {
    include: ["bench/entry.bench.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 120_000,
  },
});
