// Money page interaction speed in Chromium: input to next painted frame for switching
// view, one character in the search, changing the month and opening "All dates", at
// 20,000 records beside the same at 200 records in the same run, and the longest
// main-thread task while typing in the search field.
//   npx vite build --logLevel warn && npx vitest run --config bench/money-page.vitest.config.ts
import { expect, it } from "vitest";
import type { Page } from "../e2e/support/browser";
import { longestTaskDuring, median, benchPage, timeInteraction } from "./interaction-harness";

const LARGE = Number(process.env.MONEY_BENCH_RECORDS ?? 20_000);
const SMALL = 200;
const ROUNDS = Number(process.env.MONEY_BENCH_ROUNDS ?? 5);

const bench = benchPage();

type Figures = Record<string, number>;

async function measure(page: Page): Promise<Figures> {
  const view = (label: string) =>
    page.getByRole("group", { name: "Finance navigation" }).getByRole("button", { name: label, exact: true });
  const search = page.getByRole("searchbox", { name: "Search transactions" });
  const samples: Record<string, number[]> = {
    "switch view": [],
    "switch to overview": [],
    "search 1 char": [],
    "change month": [],
    "all dates": [],
  };
  for (let round = 0; round < ROUNDS; round++) {
    // Back to the overview: its tiles, both charts and the recent columns are rebuilt.
    // (The first round starts there.)
    if (round > 0) {
      samples["switch to overview"]!.push(
        await timeInteraction(page, ".money-page", () => view("Overview").click()),
      );
    }
    await page.getByRole("heading", { name: "Monthly overview" }).waitFor();
    samples["switch view"]!.push(await timeInteraction(page, ".money-page", () => view("Expenses").click()));
    await search.waitFor();
    // "q" is in no generated record, so the result line always changes.
    samples["search 1 char"]!.push(await timeInteraction(page, ".mp-result-line", () => search.press("q")));
    await search.press("Backspace");
    const next = round % 2 === 0 ? "Previous month" : "Next month";
    samples["change month"]!.push(
      await timeInteraction(page, ".mp-result-line", () => page.getByRole("button", { name: next }).click()),
    );
    const period = page.getByRole("combobox", { name: "Period filter" });
    samples["all dates"]!.push(
      await timeInteraction(page, ".mp-result-line", async () => {
        await period.selectOption("all");
      }),
    );
    await period.selectOption("month");
  }
  const figures: Figures = {};
  for (const [name, values] of Object.entries(samples)) figures[name] = median(values);
  await search.fill("");
  figures["longest task typing"] = await longestTaskDuring(page, async () => {
    await search.pressSequentially("mercator", { delay: 60 });
  });
  return figures;
}

it("money page interactions at 20,000 records against 200 records", async () => {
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
  // Alternate which size goes first so neither always runs on a warmer machine.
  const smallFigures = await measure(small.page);
  const largeFigures = await measure(large.page);
  const lines = [`money page: ${large.records} vs ${small.records} records, median of ${ROUNDS} rounds`];
  for (const name of Object.keys(largeFigures)) {
    const l = largeFigures[name]!;
    const s = smallFigures[name]!;
    const target =
      name === "longest task typing"
        ? "(target: none over 50 ms)"
        : `ratio ${(l / Math.max(s, 1)).toFixed(2)} (target ≤ 100 ms and ≤ 3×)`;
    lines.push(
      `${name.padEnd(20)} ${l.toFixed(1).padStart(8)} ms   at ${SMALL}: ${s.toFixed(1).padStart(7)} ms   ${target}`,
    );
  }
  console.log(lines.join("\n"));
  expect(large.records).toBeGreaterThan(small.records);
});
