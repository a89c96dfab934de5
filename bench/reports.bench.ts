// Reports interaction speed in Chromium: input to the next painted frame for opening the
// Reports view, switching between the six reports and changing a report's period, at
// 20,000 records beside the same at 200 records in the same run, and the longest
// main-thread task while going through every report.
//   npx vite build --logLevel warn && npx vitest run --config bench/reports.vitest.config.ts
import { expect, it } from "vitest";
import type { Page } from "../e2e/support/browser";
import { benchPage, longestTaskDuring, median, timeInteraction } from "./interaction-harness";

const LARGE = Number(process.env.REPORTS_BENCH_RECORDS ?? 20_000);
const SMALL = 200;
const ROUNDS = Number(process.env.REPORTS_BENCH_ROUNDS ?? 5);
const REPORTS = [
  "Spending by category",
  "Income and spending",
  "Category trend",
  "Net worth",
  "Budget against actual",
  "Payees",
];
const PERIODS = ["last-12-months", "this-year", "last-month", "this-month"];

const bench = benchPage();

type Figures = Record<string, number>;

async function measure(page: Page): Promise<Figures> {
  const nav = (label: string) =>
    page.getByRole("group", { name: "Finance navigation" }).getByRole("button", { name: label, exact: true });
  const samples: Record<string, number[]> = { "open reports": [], "switch report": [], "change period": [] };
  for (let round = 0; round < ROUNDS; round++) {
    await nav("Overview").click();
    await page.getByRole("heading", { name: "Monthly overview" }).waitFor();
    samples["open reports"]!.push(await timeInteraction(page, ".money-page", () => nav("Reports").click()));
    await page.getByRole("tablist", { name: "Reports" }).waitFor();
    for (const name of REPORTS) {
      const tab = page.getByRole("tab", { name, exact: true });
      if ((await tab.getAttribute("aria-selected")) !== "true") {
        samples["switch report"]!.push(await timeInteraction(page, ".rp-panel", () => tab.click()));
      }
      const period = page.getByRole("combobox", { name: "Period" });
      const next = PERIODS[round % PERIODS.length]!;
      const current = await period.inputValue();
      const target = next === current ? PERIODS[(round + 1) % PERIODS.length]! : next;
      samples["change period"]!.push(
        await timeInteraction(page, ".rp-heading", async () => {
          await period.selectOption(target);
        }),
      );
    }
  }
  const figures: Figures = {};
  for (const [name, values] of Object.entries(samples)) figures[name] = median(values);
  // Each report on its own, then the whole sweep: which one a long task comes from.
  for (const name of REPORTS) {
    figures[`longest: ${name}`] = await longestTaskDuring(page, async () => {
      await page.getByRole("tab", { name, exact: true }).click();
      await page.getByRole("combobox", { name: "Period" }).selectOption("last-12-months");
    });
  }
  figures["longest task"] = await longestTaskDuring(page, async () => {
    for (const name of REPORTS) {
      await page.getByRole("tab", { name, exact: true }).click();
      await page.getByRole("combobox", { name: "Period" }).selectOption("last-12-months");
    }
  });
  return figures;
}

it("reports at 20,000 records against 200 records", async () => {
  const large = await bench.open({ records: LARGE, seed: 1, hash: "#/notes" });
  const small = await bench.open({ records: SMALL, seed: 1, hash: "#/notes" });
  const smallFigures = await measure(small.page);
  const largeFigures = await measure(large.page);
  const lines = [`reports: ${large.records} vs ${small.records} records, median of ${ROUNDS} rounds`];
  for (const name of Object.keys(largeFigures)) {
    const l = largeFigures[name]!;
    const s = smallFigures[name]!;
    const target = name.startsWith("longest")
      ? "(target: none over 50 ms)"
      : `ratio ${(l / Math.max(s, 1)).toFixed(2)} (target ≤ 100 ms)`;
    lines.push(
      `${name.padEnd(30)} ${l.toFixed(1).padStart(8)} ms   at ${SMALL}: ${s.toFixed(1).padStart(7)} ms   ${target}`,
    );
  }
  console.log(lines.join("\n"));
  expect(large.records).toBeGreaterThan(small.records);
});
