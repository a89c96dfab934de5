import { defineConfig } from "vitest/config";

// The notebook and activity benchmark runs on its own, never inside the unit test suite.
export default defineConfig({
  test: {
    include: ["bench/notebook.bench.ts"],
    environment: "node",
    testTimeout: 300_000,
    execArgv: ["--expose-gc"],
  },
});
