// Workspace host speed in Chromium: opening a transaction in pane 2 (a row of pane 2's
// chooser to the painted path of the opened record), at 20,000 records beside 200 in the
// same run.
//   npx vite build --logLevel warn && npx vitest run --config bench/workspace.vitest.config.ts
import { expect, it } from "vitest";
import type { Page } from "../e2e/support/browser";
import { benchPage, median, timeInteraction } from "./interaction-harness";

const LARGE = Number(process.env.WORKSPACE_BENCH_RECORDS ?? 20_000);
const SMALL = 200;
const ROUNDS = Number(process.env.WORKSPACE_BENCH_ROUNDS ?? 7);
const PANE_2_PATH = '[aria-label="Second note pane"] .ws-path-title';

const bench = benchPage();

/** Pane 2 beside the expenses list, showing its chooser on the expenses view. */
async function openPane2(page: Page): Promise<void> {
  await page.getByRole("button", { name: "First pane actions" }).click();
  await page.getByRole("menuitem", { name: "Open new pane", exact: true }).click();
  const composer = page.getByRole("complementary", { name: "New transaction sidebar" });
  await composer.getByRole("button", { name: "Cancel", exact: true }).click();
  await composer.waitFor({ state: "detached" });
}

async function measure(page: Page): Promise<number[]> {
  const pane = page.getByRole("complementary", { name: "Second note pane" });
  const samples: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    await pane.getByRole("combobox", { name: "Money view" }).selectOption({ label: "Expenses" });
    // The chooser lists the current month, which holds few rows at 200 records.
    const row = pane.locator("button.txn-main").nth(round % 3);
    await row.waitFor();
    samples.push(await timeInteraction(page, PANE_2_PATH, () => row.click()));
    // A pane opened from its chooser has no way back to it: close it and open a new one.
    await pane.getByRole("button", { name: "Close second pane" }).click();
    await pane.waitFor({ state: "detached" });
    await openPane2(page);
  }
  return samples;
}

it("opens a transaction in pane 2 at 20,000 records beside 200", async () => {
  const hash = "#/notes?library=all&view=expenses";
  const large = await bench.open({ records: LARGE, seed: 1, hash });
  const small = await bench.open({ records: SMALL, seed: 1, hash });
  await openPane2(small.page);
  await openPane2(large.page);
  const s = median(await measure(small.page));
  const l = median(await measure(large.page));
  console.log(
    [
      `workspace: ${large.records} vs ${small.records} records, median of ${ROUNDS} rounds`,
      `open in pane 2  ${l.toFixed(1).padStart(8)} ms   at ${SMALL}: ${s.toFixed(1).padStart(7)} ms   ratio ${(l / Math.max(s, 1)).toFixed(2)}`,
      "target: ≤ 100 ms at 20,000 records",
    ].join("\n"),
  );
  expect(large.records).toBeGreaterThan(small.records);
});
