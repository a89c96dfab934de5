// Budget grid: one planned amount typed into a cell and confirmed with Enter, from the key
// to the painted frame whose grid shows the new remaining figure (the operation, the commit
// and the re-render), at 20,000 records beside the same at 200 records in the same run.
//   npx vite build --logLevel warn && npx vitest run --config bench/budget-grid.vitest.config.ts
import { expect, it } from "vitest";
import type { Page } from "../e2e/support/browser";
import { median, benchPage, timeInteraction } from "./interaction-harness";

const LARGE = Number(process.env.GRID_BENCH_RECORDS ?? 20_000);
const SMALL = 200;
const ROUNDS = Number(process.env.GRID_BENCH_ROUNDS ?? 7);

const bench = benchPage();

async function measure(page: Page): Promise<number> {
  const grid = page.getByRole("table", { name: "Budget grid" });
  await grid.waitFor();
  // The viewed month's cell of the first category (the generator's months end with this one).
  const cell = grid.getByRole("row").nth(1).getByRole("textbox").nth(2);
  const samples: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    await cell.focus();
    await page.keyboard.type(String(500 + round));
    samples.push(await timeInteraction(page, ".mp-grid tbody", () => page.keyboard.press("Enter")));
    await expect.poll(() => cell.inputValue()).toBe(`${500 + round}.00`);
  }
  return median(samples);
}

it("a budget grid cell edit at 20,000 records against 200 records", async () => {
  const large = await bench.open({ records: LARGE, seed: 1, hash: "#/notes?library=all&view=budgets" });
  const small = await bench.open({ records: SMALL, seed: 1, hash: "#/notes?library=all&view=budgets" });
  const s = await measure(small.page);
  const l = await measure(large.page);
  console.log(
    `budget grid cell edit: ${large.records} records ${l.toFixed(1)} ms, ${small.records} records ${s.toFixed(1)} ms, ratio ${(l / Math.max(s, 1)).toFixed(2)} (median of ${ROUNDS}; target ≤ 50 ms)`,
  );
  expect(large.records).toBeGreaterThan(small.records);
});
