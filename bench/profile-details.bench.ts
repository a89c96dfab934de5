// Profiling aid: parsing and validating every stored money-details text of the
// 20,000-record vault, beside JSON.parse of the same texts (fastest CPU time).
//
//   npx vitest run --config bench/profile.vitest.config.ts bench/profile-details.bench.ts
import { it } from "vitest";
import { parseMoneyDetailsText, validateMoneyDetails } from "../app/money/money-details";
import { generateVault } from "./vault-generator";
import { bestCpuMs } from "./bench-kit";

const cpu = (run: () => void) => bestCpuMs(run, 15);

it("details texts", () => {
  const content = JSON.parse(JSON.stringify(generateVault({ records: 20_000, seed: 1 }))) as ReturnType<
    typeof generateVault
  >;
  const texts: string[] = [];
  for (const rec of content.recs) {
    for (const p of rec.body?.properties ?? [])
      if (p.id === "vanta-product-details" && typeof p.value === "string") texts.push(p.value);
  }
  const parsed = texts.map((t) => JSON.parse(t) as unknown);
  const lines = [
    `${texts.length} texts`,
    `JSON.parse            ${cpu(() => {
      for (const t of texts) JSON.parse(t);
    }).toFixed(1)} ms`,
    `validateMoneyDetails  ${cpu(() => {
      for (const v of parsed) validateMoneyDetails(v);
    }).toFixed(1)} ms`,
    `parseMoneyDetailsText ${cpu(() => {
      for (const t of texts) parseMoneyDetailsText(t);
    }).toFixed(1)} ms`,
  ];
  console.log(lines.join("\n"));
});
