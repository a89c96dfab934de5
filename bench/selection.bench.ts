// A bulk change of the expense list's selection in Chromium: up to 1,000 selected rows
// (all dates) recategorised through the bar's "Change category", timed from the Enter that
// confirms to the painted frame where the rows in view show their new category, with the
// longest main-thread task meanwhile; at 20,000 records beside 200 in the same run.
//   npx vite build --logLevel warn && npx vitest run --config bench/selection.vitest.config.ts
import { expect, it } from "vitest";
import type { Page } from "../e2e/support/browser";
import { benchPage, longestTaskDuring, median, timeInteraction } from "./interaction-harness";

const LARGE = Number(process.env.SELECTION_BENCH_RECORDS ?? 20_000);
const SMALL = 200;
const ROUNDS = Number(process.env.SELECTION_BENCH_ROUNDS ?? 5);
const WANTED = 1000;

const bench = benchPage();

/** Selects rows 0 … last by Space on the first and Shift + click on the last; returns the last index. */
async function selectRows(page: Page): Promise<number> {
  const list = page.getByRole("list", { name: "Expenses" });
  await list.locator('[data-index="0"] [data-row-main]').focus();
  await page.keyboard.press("Space");
  const last = await page.evaluate((wanted) => {
    const count = Number(
      document
        .querySelector(".mp-result-line")
        ?.textContent?.match(/^[\d,.]+/)?.[0]
        .replace(/[,.]/g, ""),
    );
    return Math.min(wanted, count) - 1;
  }, WANTED);
  // The row is drawn once the pane has scrolled near it.
  for (let tries = 0; tries < 200; tries++) {
    const found = await page.evaluate((index) => {
      const row = document.querySelector(`[data-index="${index}"]`);
      if (row) {
        row.scrollIntoView({ block: "center" });
        return true;
      }
      let scroller = document.querySelector(".txn-list")?.parentElement ?? null;
      while (scroller && scroller.scrollHeight <= scroller.clientHeight + 1)
        scroller = scroller.parentElement;
      scroller?.scrollBy(0, 2000);
      return false;
    }, last);
    if (found) break;
  }
  await page.keyboard.down("Shift");
  await list.locator(`[data-index="${last}"] [data-row-main]`).click();
  await page.keyboard.up("Shift");
  await page
    .getByRole("region", { name: "Selected transactions" })
    .getByText(`${last + 1} selected`, { exact: false })
    .waitFor();
  return last;
}

type Figures = Record<string, number>;

async function measure(page: Page): Promise<Figures & { rows: number }> {
  await page.getByRole("combobox", { name: "Period filter" }).selectOption("all");
  const last = await selectRows(page);
  const times: number[] = [];
  const tasks: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    await page.getByRole("button", { name: "Change category", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Change category" });
    await dialog.getByRole("combobox", { name: "Category" }).fill(`Bench ${round + 1}`);
    let ms = Number.NaN;
    const longest = await longestTaskDuring(page, async () => {
      ms = await timeInteraction(page, ".txn-list", () =>
        dialog.getByRole("combobox", { name: "Category" }).press("Enter"),
      );
    });
    await dialog.waitFor({ state: "detached" });
    times.push(ms);
    tasks.push(longest);
  }
  return { "bulk change": median(times), "longest task": Math.max(...tasks), rows: last + 1 };
}

it("a bulk change of the selection at 20,000 records against 200 records", async () => {
  const large = await bench.open({ records: LARGE, seed: 1, hash: "#/notes?library=all&view=expenses" });
  const small = await bench.open({ records: SMALL, seed: 1, hash: "#/notes?library=all&view=expenses" });
  const smallFigures = await measure(small.page);
  const largeFigures = await measure(large.page);
  const lines = [
    `selection: ${large.records} records (${largeFigures.rows} rows selected) vs ${small.records} (${smallFigures.rows}), median of ${ROUNDS} rounds`,
    `bulk change   ${largeFigures["bulk change"]!.toFixed(1).padStart(8)} ms   at ${SMALL}: ${smallFigures["bulk change"]!.toFixed(1).padStart(7)} ms   (target ≤ 300 ms)`,
    `longest task  ${largeFigures["longest task"]!.toFixed(1).padStart(8)} ms   at ${SMALL}: ${smallFigures["longest task"]!.toFixed(1).padStart(7)} ms   (target: none over 100 ms; 0 = none over 50 ms)`,
  ];
  console.log(lines.join("\n"));
  expect(largeFigures.rows).toBeGreaterThan(smallFigures.rows);
});
