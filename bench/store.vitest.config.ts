import { defineConfig } from "vitest/config";

// The store benchmark runs on its own, never inside the unit test suite.
export default defineConfig({
  test: {
    include: ["bench/store.bench.ts"],
    environment: "node",
    testTimeout: 600_000,
    execArgv: ["--expose-gc"],
  },
});
