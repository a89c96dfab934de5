// Adds up the suites' results into the one closing line CI reads.
import { readFileSync } from "node:fs";
import { join } from "node:path";

const dir = process.argv[2];
let passed = 0;
let failed = 0;
for (const name of ["unit.json", "e2e.json"]) {
  const report = JSON.parse(readFileSync(join(dir, name), "utf8"));
  passed += report.numPassedTests;
  failed += report.numFailedTests;
}
// ctest: "100% tests passed, 0 tests failed out of 81"
const host = readFileSync(join(dir, "host.log"), "utf8");
const ctest = /tests passed, (\d+) tests failed out of (\d+)/.exec(host);
if (!ctest) throw new Error("the host tests printed no summary");
failed += Number(ctest[1]);
passed += Number(ctest[2]) - Number(ctest[1]);
console.log(`tests: ${passed} passed, ${failed} failed`);
