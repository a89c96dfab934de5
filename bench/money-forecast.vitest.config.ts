import { defineConfig } from "vitest/config";

// The forecast and CSV benchmark runs on its own, never inside the unit test suite.
export default defineConfig({
  test: {
    include: ["bench/money-forecast.bench.ts"],
    environment: "node",
    testTimeout: 300_000,
    // Lets the benchmark collect garbage before each timed run.
    execArgv: ["--expose-gc"],
  },
});
