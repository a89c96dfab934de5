// Finance screens' interaction speed in Chromium: input to next painted frame for
// opening the accounts screen, opening the forecast screen and one keystroke in a
// finance editor field, at 20,000 records beside the same at 200 records in the same run.
//   npx vite build --logLevel warn && npx vitest run --config bench/finance.vitest.config.ts
import { expect, it } from "vitest";
import type { VaultRecord } from "../app/store/types";
import type { Page } from "../e2e/support/browser";
import { accountData, planRecord } from "../e2e/support/finance-page";
import { financeRecord } from "../e2e/support/money-vault";
import { median, benchPage, timeInteraction } from "./interaction-harness";

const LARGE = Number(process.env.FINANCE_BENCH_RECORDS ?? 20_000);
const SMALL = 200;
const ROUNDS = Number(process.env.FINANCE_BENCH_ROUNDS ?? 5);

const bench = benchPage();

/** The generated vault's account names as accounts, with transfers, a rate and plans on them. */
function financeRecords(): VaultRecord[] {
  const accounts = ["Checking", "Savings", "Cash", "Credit card"].map((name) =>
    financeRecord(name, accountData(name, "EUR", "1000.00", "2025-01-01")),
  );
  const transfers = Array.from({ length: 24 }, (_, i) =>
    financeRecord(`Transfer ${i}`, {
      kind: "transfer",
      from: accounts[i % 4]!.id,
      to: accounts[(i + 1) % 4]!.id,
      date: `2025-${String(1 + (i % 12)).padStart(2, "0")}-15`,
      sent: "50.00",
      received: "50.00",
      memo: "",
    }),
  );
  const plans = ["Rent", "Music", "Gym", "Insurance"].map((title, i) =>
    planRecord(
      {
        title,
        date: `2026-02-0${i + 1}`,
        amount: `${(i + 1) * 25}.00`,
        category: "Home",
        account: "Checking",
      },
      { frequency: "Monthly" },
    ),
  );
  const rate = financeRecord("USD rate", {
    kind: "rate",
    from: "USD",
    to: "EUR",
    date: "2025-06-01",
    rate: "0.92",
  });
  return [...accounts, ...transfers, ...plans, rate];
}

type Figures = Record<string, number>;

async function measure(page: Page): Promise<Figures> {
  const view = (label: string) =>
    page.getByRole("group", { name: "Finance navigation" }).getByRole("button", { name: label, exact: true });
  const samples: Record<string, number[]> = {
    "open accounts": [],
    "open forecast": [],
    "editor keystroke": [],
  };
  for (let round = 0; round < ROUNDS; round++) {
    await view("Overview").click();
    await page.getByRole("heading", { name: "Monthly overview" }).waitFor();
    samples["open accounts"]!.push(
      await timeInteraction(page, ".money-page", () => view("Accounts").click()),
    );
    await page.getByRole("heading", { name: "Account balances" }).waitFor();

    // A compared reconciliation: the next keystroke in the balance drops the comparison line.
    await page.getByRole("button", { name: "Reconcile", exact: true }).click();
    const editor = page.getByRole("region", { name: "Financial review" });
    const balance = editor.getByLabel("Statement closing balance", { exact: true });
    await balance.fill("1000.00");
    await editor.getByRole("button", { name: "Compare statement" }).click();
    await editor.getByText(/^Ledger: /).waitFor();
    await balance.focus();
    samples["editor keystroke"]!.push(
      await timeInteraction(page, ".finance-editor", () => page.keyboard.press("5")),
    );
    await editor.getByRole("button", { name: "Cancel", exact: true }).click();

    await view("Overview").click();
    await page.getByRole("heading", { name: "Monthly overview" }).waitFor();
    samples["open forecast"]!.push(
      await timeInteraction(page, ".money-page", () => view("Forecast").click()),
    );
    await page.getByRole("heading", { name: "Cash-flow forecast" }).waitFor();
  }
  const figures: Figures = {};
  for (const [name, values] of Object.entries(samples)) figures[name] = median(values);
  return figures;
}

it("finance screens at 20,000 records against 200 records", async () => {
  const extraRecords = financeRecords();
  const large = await bench.open({
    // The vault holds at most 20,000 records, the finance ones included.
    records: LARGE - extraRecords.length,
    seed: 1,
    hash: "#/notes",
    extraRecords,
  });
  const small = await bench.open({
    records: SMALL - extraRecords.length,
    seed: 1,
    hash: "#/notes",
    extraRecords,
  });
  const smallFigures = await measure(small.page);
  const largeFigures = await measure(large.page);
  const lines = [`finance screens: ${large.records} vs ${small.records} records, median of ${ROUNDS} rounds`];
  for (const name of Object.keys(largeFigures)) {
    const l = largeFigures[name]!;
    const s = smallFigures[name]!;
    lines.push(
      `${name.padEnd(18)} ${l.toFixed(1).padStart(8)} ms   at ${SMALL}: ${s.toFixed(1).padStart(7)} ms   ratio ${(l / Math.max(s, 1)).toFixed(2)} (target ≤ 100 ms and ≤ 3×)`,
    );
  }
  console.log(lines.join("\n"));
  expect(large.records).toBeGreaterThan(small.records);
});
