import { defineConfig } from "vitest/config";

// The money page benchmark drives Chromium; it runs on its own, never in the unit suite.
export default defineConfig({
  test: {
    include: ["bench/money-page.bench.ts", "bench/money-page-profile.bench.ts"],
    environment: "node",
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
