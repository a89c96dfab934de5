import { defineConfig } from "vitest/config";

// The bank CSV benchmarks run on their own, never inside the unit test suite. The
// panel's benchmark drives Chromium on the built page (`npx vite build` first).
export default defineConfig({
  test: {
    include: ["bench/csv-bank.bench.ts", "bench/csv-panel.bench.ts", "bench/statement-files.bench.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 120_000,
    execArgv: ["--expose-gc"],
    fileParallelism: false,
  },
});
