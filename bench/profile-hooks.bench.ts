// Profiling aid: the cost of each vault-check hook on its own, as the fastest CPU time of several
// checkVault runs with only that hook registered, minus the store-only run.
//
//   npx vitest run --config bench/profile.vitest.config.ts bench/profile-hooks.bench.ts
import { it } from "vitest";
import type { VaultContent } from "../app/store/types";
import { checkVault } from "../app/store/backend/vault-check";
import { registerVaultCheck } from "../app/store/backend/vault-check-hooks";
import { checkDetailsProperty, checkFinanceProperty } from "../app/money/vault-checks";
import { checkFinanceIntegrity } from "../app/money/accounts";
import { checkReviewMark } from "../app/money/review-marks";
import { checkScheduleRecord } from "../app/money/schedules";
import { checkFolderOrder } from "../app/notes/folder-order";
import { checkNoteProperties } from "../app/notes/property-check";
import { generateVault } from "./vault-generator";

it("cost of each hook", () => {
  const text = JSON.stringify(generateVault({ records: 20_000, seed: 1 }));
  const time = () => {
    let best = Infinity;
    for (let i = 0; i < 11; i++) {
      const c = JSON.parse(text) as VaultContent;
      const t0 = process.cpuUsage();
      checkVault(c);
      const d = process.cpuUsage(t0);
      best = Math.min(best, (d.user + d.system) / 1000);
    }
    return best;
  };
  const base = time();
  const lines = [`store only ${base.toFixed(1)} ms`];
  const each: [string, () => () => void][] = [
    ["reviewMark", () => registerVaultCheck("reviewMark", (r) => checkReviewMark(r))],
    ["folderOrder", () => registerVaultCheck("folderOrder", (r) => checkFolderOrder(r))],
    ["noteProperties", () => registerVaultCheck("noteProperties", (p) => checkNoteProperties(p))],
    ["recordDetails", () => registerVaultCheck("recordDetails", (p, r) => checkDetailsProperty(p, r))],
    ["financeRecord", () => registerVaultCheck("financeRecord", (p, r) => checkFinanceProperty(p, r))],
    ["schedule", () => registerVaultCheck("schedule", (_p, r) => checkScheduleRecord(r))],
    ["financeCross", () => registerVaultCheck("financeCross", (recs) => checkFinanceIntegrity(recs))],
  ];
  for (const [name, add] of each) {
    const remove = add();
    const t = time();
    remove();
    lines.push(`${name.padEnd(16)} +${(t - base).toFixed(1)} ms`);
  }
  lines.push(`store only again ${time().toFixed(1)} ms`);
  console.log(lines.join("\n"));
});
