// Command palette speed in Chromium: Ctrl+K to the painted palette, and one typed
// character to the painted result list, at 20,000 records beside 200 in the same run.
//   npx vite build --logLevel warn && npx vitest run --config bench/palette.vitest.config.ts
import { expect, it } from "vitest";
import type { Page } from "../e2e/support/browser";
import { median, benchPage, timeInteraction } from "./interaction-harness";

const LARGE = Number(process.env.PALETTE_BENCH_RECORDS ?? 20_000);
const SMALL = 200;
const ROUNDS = Number(process.env.PALETTE_BENCH_ROUNDS ?? 15);
const RESULTS = '[role="listbox"][aria-label="Transactions and commands"]';

const bench = benchPage();

type Figures = Record<string, number>;

async function measure(page: Page): Promise<Figures> {
  const dialog = page.getByRole("dialog", { name: "Search ledger and commands" });
  const field = dialog.getByRole("combobox", { name: "Search ledger and commands" });
  const samples: Record<string, number[]> = { "open palette": [], "type 1 char": [], "open + type": [] };
  for (let round = 0; round < ROUNDS; round++) {
    // The result list does not exist before the palette opens: its first painted text stops the clock.
    const open = await timeInteraction(page, RESULTS, () => page.keyboard.press("Control+k"));
    await field.waitFor();
    await page.waitForFunction(() => document.activeElement?.getAttribute("role") === "combobox");
    // "q" is in no generated record and no command, so the list always changes.
    const typed = await timeInteraction(page, RESULTS, () => page.keyboard.press("q"));
    samples["open palette"]!.push(open);
    samples["type 1 char"]!.push(typed);
    samples["open + type"]!.push(open + typed);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  }
  const figures: Figures = {};
  for (const [name, values] of Object.entries(samples)) figures[name] = median(values);
  return figures;
}

it("palette at 20,000 records against 200 records", async () => {
  const large = await bench.open({
    records: LARGE,
    seed: 1,
    hash: "#/notes",
  });
  const small = await bench.open({
    records: SMALL,
    seed: 1,
    hash: "#/notes",
  });
  const smallFigures = await measure(small.page);
  const largeFigures = await measure(large.page);
  const lines = [`palette: ${large.records} vs ${small.records} records, median of ${ROUNDS} rounds`];
  for (const name of Object.keys(largeFigures)) {
    const l = largeFigures[name]!;
    const s = smallFigures[name]!;
    lines.push(
      `${name.padEnd(14)} ${l.toFixed(1).padStart(8)} ms   at ${SMALL}: ${s.toFixed(1).padStart(7)} ms   ratio ${(l / Math.max(s, 1)).toFixed(2)}`,
    );
  }
  lines.push("target: open + type ≤ 100 ms at 20,000 records");
  console.log(lines.join("\n"));
  expect(large.records).toBeGreaterThan(small.records);
});
