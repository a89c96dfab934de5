// An account's register in Chromium: input to the next painted frame for opening the
// register of an account with 10,000 entries from its card, and for ticking one entry
// cleared, in a vault of 20,000 records beside the same at 200 records in the same run.
//   npx vite build --logLevel warn && npx vitest run --config bench/register.vitest.config.ts
import { expect, it } from "vitest";
import type { VaultRecord } from "../app/store/types";
import type { Page } from "../e2e/support/browser";
import { accountData } from "../e2e/support/finance-page";
import { financeRecord, txnRecord } from "../e2e/support/money-vault";
import { median, benchPage, timeInteraction } from "./interaction-harness";

const LARGE = Number(process.env.REGISTER_BENCH_RECORDS ?? 20_000);
const SMALL = 200;
const ROUNDS = Number(process.env.REGISTER_BENCH_ROUNDS ?? 5);
const pad = (n: number) => String(n).padStart(2, "0");

const bench = benchPage();

/** Half the vault booked on one account, "Joint", spread over a year. */
function registerRecords(total: number): VaultRecord[] {
  const entries = Math.floor(total / 2);
  const account = financeRecord("Joint", accountData("Joint", "EUR", "1000.00", "2025-01-01"));
  const rows = Array.from({ length: entries }, (_, i) =>
    txnRecord({
      title: `Joint ${i}`,
      date: `2026-${pad(1 + (i % 12))}-${pad(1 + (i % 28))}`,
      amount: `${1 + (i % 90)}.${pad(i % 100)}`,
      entryType: i % 9 === 0 ? "Income" : "Expense",
      category: "Groceries",
      account: "Joint",
      payee: "Market",
    }),
  );
  return [account, ...rows];
}

type Figures = Record<string, number>;

async function measure(page: Page): Promise<Figures> {
  const view = (label: string) =>
    page.getByRole("group", { name: "Finance navigation" }).getByRole("button", { name: label, exact: true });
  const samples: Record<string, number[]> = { "open register": [], "tick cleared": [] };
  for (let round = 0; round < ROUNDS; round++) {
    await view("Accounts").click();
    await page.getByRole("heading", { name: "Account balances" }).waitFor();
    const card = page.getByRole("list", { name: "Accounts" }).getByRole("listitem", { name: "Joint" });
    samples["open register"]!.push(
      await timeInteraction(page, ".money-page", () =>
        card.getByRole("button", { name: "Open register" }).click(),
      ),
    );
    const list = page.getByRole("list", { name: "Entries of Joint" });
    await list.waitFor();
    const box = list.getByRole("checkbox").first();
    samples["tick cleared"]!.push(await timeInteraction(page, ".reg-figures", () => box.click()));
  }
  const figures: Figures = {};
  for (const [name, values] of Object.entries(samples)) figures[name] = median(values);
  return figures;
}

it("an account's register at 20,000 records against 200 records", async () => {
  const large = await bench.open({
    records: LARGE - LARGE / 2 - 1,
    seed: 1,
    hash: "#/notes",
    extraRecords: registerRecords(LARGE),
  });
  const small = await bench.open({
    records: SMALL - SMALL / 2 - 1,
    seed: 1,
    hash: "#/notes",
    extraRecords: registerRecords(SMALL),
  });
  const smallFigures = await measure(small.page);
  const largeFigures = await measure(large.page);
  const lines = [
    `register: ${large.records} records (${LARGE / 2} entries on the account) vs ${small.records} (${SMALL / 2}), median of ${ROUNDS} rounds`,
  ];
  for (const name of Object.keys(largeFigures)) {
    const l = largeFigures[name]!;
    const s = smallFigures[name]!;
    lines.push(
      `${name.padEnd(14)} ${l.toFixed(1).padStart(8)} ms   at ${SMALL}: ${s.toFixed(1).padStart(7)} ms   ratio ${(l / Math.max(s, 1)).toFixed(2)} (target ≤ 100 ms)`,
    );
  }
  console.log(lines.join("\n"));
  expect(large.records).toBeGreaterThan(small.records);
});
