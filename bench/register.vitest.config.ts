import { defineConfig } from "vitest/config";

// The register benchmark drives Chromium; it runs on its own, never in the unit suite.
export default defineConfig({
  test: {
    include: ["bench/register.bench.ts"],
    environment: "node",
    testTimeout: 900_000,
    hookTimeout: 120_000,
  },
});
