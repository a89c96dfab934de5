import { describe, expect, it } from "vitest";
import { financeRows } from "./accounts";
import { budgetEnvelopes } from "./budgets";
import {
  averageSpendingChanges,
  budgetGrid,
  cellEditSteps,
  copyLastMonthChanges,
  gridMonths,
  thirdOf,
} from "./budget-grid";
import type { MoneyDetails } from "./money-details";
import { finance, stateOf, txn } from "./test-support";
import { transactionRows } from "./transactions";
import type { VaultRecord } from "../store/types";

const budget = (category: string, amount: string, date: string, extra: Partial<MoneyDetails> = {}) =>
  txn({ entryType: "Budget", category, amount, date, ...extra });
const spend = (category: string, amount: string, date: string, extra: Partial<MoneyDetails> = {}) =>
  txn({ entryType: "Expense", category, amount, date, ...extra });

function rowsOf(records: VaultRecord[]) {
  const state = stateOf(records);
  return { rows: transactionRows(state), finance: financeRows(state.recs.values()) };
}

describe("gridMonths", () => {
  it.each([
    ["2027-03", ["2027-01", "2027-02", "2027-03"]],
    ["2027-01", ["2026-11", "2026-12", "2027-01"]],
  ])("%s and the two months before it", (month, months) => {
    expect(gridMonths(month)).toEqual(months);
  });
});

describe("budgetGrid", () => {
  it("gives each category its planned, spent and remaining per month, by label", () => {
    const { rows, finance: fin } = rowsOf([
      budget("Groceries", "100.00", "2027-03-01"),
      budget(" groceries", "50.00", "2027-03-09"),
      spend("Groceries", "30.00", "2027-03-04"),
      budget("Groceries", "90.00", "2027-01-01"),
      spend("Home", "20.00", "2027-02-11"),
      // Outside the grid: another currency, a later month, income.
      budget("Groceries", "999.00", "2027-03-01", { currency: "USD" }),
      spend("Groceries", "999.00", "2027-04-01"),
      txn({ entryType: "Income", category: "Groceries", amount: "5.00", date: "2027-03-02" }),
    ]);
    const grid = budgetGrid(rows, budgetEnvelopes(rows, fin, "2027-03", "EUR"), "2027-03", "EUR");
    expect(grid.months).toEqual(["2027-01", "2027-02", "2027-03"]);
    expect(grid.rows.map((r) => r.label)).toEqual(["Groceries", "Home"]);
    const [groceries, home] = grid.rows;
    expect(groceries!.cells.map((c) => [c.planned, c.spent, c.remaining])).toEqual([
      [9000, 0, 9000],
      [0, 0, 0],
      [15_000, 3000, 12_000],
    ]);
    expect(groceries!.cells[2]!.entries.map((e) => e.details.date)).toEqual(["2027-03-01", "2027-03-09"]);
    expect(home!.cells.map((c) => c.remaining)).toEqual([0, -2000, 0]);
  });

  it("shows the envelope's carry-over and what is available in the viewed month", () => {
    const { rows, finance: fin } = rowsOf([
      finance({ kind: "rollover", category: "Fun", currency: "EUR", start: "2026-10", enabled: true }),
      budget("Fun", "100.00", "2026-10-01"),
      spend("Fun", "80.00", "2026-10-05"),
      budget("Fun", "50.00", "2027-03-01"),
      spend("Fun", "10.00", "2027-03-05"),
    ]);
    const [fun] = budgetGrid(rows, budgetEnvelopes(rows, fin, "2027-03", "EUR"), "2027-03", "EUR").rows;
    expect(fun).toMatchObject({ label: "Fun", carry: 2000, available: 6000, rollover: true });
  });

  it("lists a category that only carries money in, with empty cells", () => {
    const { rows, finance: fin } = rowsOf([
      finance({ kind: "rollover", category: "Trips", currency: "EUR", start: "2026-06", enabled: true }),
      budget("Trips", "40.00", "2026-06-01"),
    ]);
    const [trips] = budgetGrid(rows, budgetEnvelopes(rows, fin, "2027-03", "EUR"), "2027-03", "EUR").rows;
    expect(trips!.cells.every((c) => c.planned === 0 && c.spent === 0)).toBe(true);
    expect([trips!.carry, trips!.available]).toEqual([4000, 4000]);
  });
});

describe("cellEditSteps", () => {
  const steps = (entries: number[], target: number) =>
    cellEditSteps(entries, (cents) => cents, target).map((s) =>
      s.kind === "create"
        ? `create ${s.cents}`
        : s.kind === "set"
          ? `set ${s.entry}→${s.cents}`
          : `delete ${s.entry}`,
    );

  it.each([
    ["an unchanged total changes nothing", [100], 100, []],
    ["an empty cell gets one entry", [], 250, ["create 250"]],
    ["an empty cell left at zero stays empty", [], 0, []],
    ["one entry takes the new amount", [100], 80, ["set 100→80"]],
    ["a raise goes onto the newest entry", [100, 50], 200, ["set 50→100"]],
    ["a cut comes off the newest entry", [100, 50], 120, ["set 50→20"]],
    ["a cut that empties the newest entry deletes it", [100, 50], 100, ["delete 50"]],
    ["a deeper cut reaches older entries", [100, 50, 30], 60, ["delete 30", "delete 50", "set 100→60"]],
    ["zero deletes every entry", [100, 50], 0, ["delete 100", "delete 50"]],
  ])("%s", (_, entries, target, expected) => {
    expect(steps(entries, target)).toEqual(expected);
  });
});

describe("thirdOf", () => {
  it.each([
    [0, 0],
    [3, 1],
    [4, 1], // 1.33
    [5, 2], // 1.67
    [10_000, 3333],
    [20_000, 6667],
    [2 ** 53 - 2, 3_002_399_751_580_330], // 2^53 − 2 = 3 × 3,002,399,751,580,330
    [Number.MAX_SAFE_INTEGER, 3_002_399_751_580_330],
  ])("a third of %i minor units is %i", (sum, third) => {
    expect(thirdOf(sum)).toBe(third);
  });
});

describe("filling the viewed month", () => {
  const fixture = () =>
    rowsOf([
      budget("Groceries", "200.00", "2027-02-01"),
      budget("Groceries", "50.00", "2027-02-15"),
      budget("Rent", "700.00", "2027-02-01"),
      budget("Rent", "700.00", "2027-03-01"),
      budget("Fun", "30.00", "2027-03-01"),
      budget("Travel", "0.00", "2027-02-01"),
      budget("Groceries", "80.00", "2027-02-01", { currency: "USD" }),
      spend("Groceries", "100.00", "2026-12-03"),
      spend("Groceries", "100.01", "2027-01-10"),
      spend("Groceries", "100.00", "2027-02-10"),
      spend("Books", "10.00", "2027-02-03"),
      spend("Books", "500.00", "2026-11-03"), // four months back: outside the average
      spend("Coffee", "0.01", "2027-01-02"), // a third of a cent rounds to nothing
    ]);

  it("copies last month's planned totals, leaving matching and unplanned categories alone", () => {
    const { rows } = fixture();
    expect(copyLastMonthChanges(rows, "2027-03", "EUR")).toEqual([
      { key: "groceries", label: "Groceries", from: 0, to: 25_000 },
    ]);
    expect(copyLastMonthChanges(rows, "2027-03", "USD")).toEqual([
      { key: "groceries", label: "Groceries", from: 0, to: 8000 },
    ]);
  });

  it("overwrites a different plan in the viewed month with last month's", () => {
    const { rows } = rowsOf([budget("Rent", "700.00", "2027-02-01"), budget("Rent", "650.00", "2027-03-01")]);
    expect(copyLastMonthChanges(rows, "2027-03", "EUR")).toEqual([
      { key: "rent", label: "Rent", from: 65_000, to: 70_000 },
    ]);
  });

  it("plans each category at a third of the three months' spending, months without any counting as zero", () => {
    const { rows } = fixture();
    expect(averageSpendingChanges(rows, "2027-03", "EUR")).toEqual([
      { key: "books", label: "Books", from: 0, to: 333 },
      { key: "groceries", label: "Groceries", from: 0, to: 10_000 },
    ]);
  });
});
