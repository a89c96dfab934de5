import { defineConfig } from "vitest/config";

// Runs a profiling script in a forked process; with PROFILE_DIR set, a CPU profile is written there.
const dir = process.env.PROFILE_DIR;
export default defineConfig({
  test: {
    include: ["bench/profile-*.bench.ts"],
    environment: "node",
    testTimeout: 600_000,
    pool: "forks",
    execArgv: dir ? ["--cpu-prof", `--cpu-prof-dir=${dir}`] : [],
  },
});
