import { defineConfig } from "vitest/config";

// The vault benchmark drives Chromium; it runs on its own, never in the unit suite.
export default defineConfig({
  test: {
    include: ["bench/vault.bench.ts"],
    environment: "node",
    testTimeout: 3_600_000,
    hookTimeout: 120_000,
  },
});
