import { defineConfig } from "vitest/config";

// End-to-end tests drive Debian's Chromium through playwright-core against the built page.
export default defineConfig({
  test: {
    include: ["e2e/**/*.test.ts"],
    environment: "node",
    testTimeout: 120_000,
    hookTimeout: 120_000,
    // One browser at a time: the machines have two cores.
    fileParallelism: false,
  },
});
