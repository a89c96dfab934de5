import { defineConfig } from "vitest/config";

// The money ledger benchmark runs on its own, never inside the unit test suite.
export default defineConfig({
  test: {
    include: ["bench/money-views.bench.ts"],
    environment: "node",
    testTimeout: 600_000,
    // Lets the benchmark collect garbage before each timed run.
    execArgv: ["--expose-gc"],
  },
});
