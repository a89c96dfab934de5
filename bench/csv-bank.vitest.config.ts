import { defineConfig } from "vitest/config";

// The bank CSV benchmark runs on its own, never inside the unit test suite.
export default defineConfig({
  test: {
    include: ["bench/csv-bank.bench.ts"],
    environment: "node",
    testTimeout: 300_000,
    execArgv: ["--expose-gc"],
  },
});
