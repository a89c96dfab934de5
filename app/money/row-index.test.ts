import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { inMonth } from "../dates/days";
import { addCents, amountToCents } from "./amounts";
import { budgetSummary } from "./budgets";
import {
  categoryTotals,
  filterTransactions,
  sixMonthSeries,
  sortByDateNewest,
  type ListFilter,
} from "./figures";
import { rowsOfMonth } from "./row-index";
import { txnRow } from "./test-support";
import type { TransactionRow } from "./transactions";

// Few months, currencies and categories, so that generated rows collide often.
const rowArb = fc
  .record({
    month: fc.constantFrom("2024-03", "2024-04", "2024-05"),
    day: fc.constantFrom("01", "15", "31"),
    updated: fc.constantFrom("2024-01-01T00:00:00", "2024-06-01T00:00:00"),
    entryType: fc.constantFrom("Expense", "Income", "Budget"),
    currency: fc.constantFrom("EUR", "USD"),
    category: fc.constantFrom("Home", "home ", "Food"),
    cents: fc.integer({ min: 1, max: 100_000 }),
  })
  .map((r) =>
    txnRow(
      {
        date: `${r.month}-${r.day}`,
        entryType: r.entryType,
        currency: r.currency,
        category: r.category,
        amount: (r.cents / 100).toFixed(2),
      },
      { updated: r.updated },
    ),
  );
const rowsArb = fc.array(rowArb, { maxLength: 80 });

const filterArb = fc.record<ListFilter>({
  month: fc.constantFrom("2024-03", "2024-04", "2024-05", "2024-06"),
  currency: fc.constantFrom("EUR", "USD"),
  period: fc.constantFrom("month", "all"),
  type: fc.constantFrom("", "Expense", "Income"),
  category: fc.constantFrom("", "home"),
  account: fc.constant(""),
  tag: fc.constant(""),
  query: fc.constant(""),
  sort: fc.constantFrom("date", "amount", "title"),
});

/** The list as a full pass over every row gives it. */
function fullPassList(rows: readonly TransactionRow[], f: ListFilter): TransactionRow[] {
  const out = rows.filter(({ details: d }) => {
    if (d.currency !== f.currency) return false;
    if (f.period !== "all" && !inMonth(d.date, f.month)) return false;
    if (f.type && d.entryType !== f.type) return false;
    return !f.category || d.category.trim().toLowerCase() === f.category;
  });
  return f.sort === "date" ? sortByDateNewest(out) : out;
}

describe("figures read through the month index", () => {
  it("list the same rows in the same order as a full pass", () => {
    fc.assert(
      fc.property(rowsArb, filterArb, (rows, filter) => {
        const got = filterTransactions(rows, filter);
        const want = fullPassList(rows, filter);
        if (filter.sort === "date") expect(got).toEqual(want);
        else expect(new Set(got)).toEqual(new Set(want));
        // A second read (cached lookups) gives the same list.
        expect(filterTransactions(rows, filter)).toEqual(got);
      }),
    );
  });

  it("sum months, categories and budgets as a full pass does", () => {
    fc.assert(
      fc.property(rowsArb, fc.constantFrom("2024-04", "2024-05", "2024-09"), (rows, month) => {
        const expenses = rows.filter((r) => r.details.currency === "EUR" && inMonth(r.details.date, month));
        const sum = (type: string) =>
          expenses
            .filter((r) => r.details.entryType === type)
            .reduce((s, r) => addCents(s, amountToCents(r.details.amount)), 0);
        const series = sixMonthSeries(rows, month, "EUR");
        expect(series[5]).toEqual({
          month,
          income: sum("Income"),
          expense: sum("Expense"),
          net: sum("Income") - sum("Expense"),
        });
        const summary = budgetSummary(rows, month, "EUR");
        expect([summary.income, summary.expense, summary.budget]).toEqual([
          sum("Income"),
          sum("Expense"),
          sum("Budget"),
        ]);
        const byCategory = categoryTotals(rows, month, "EUR", "Expense");
        expect(byCategory.reduce((s, t) => s + t.total, 0)).toBe(sum("Expense"));
      }),
    );
  });

  it("labels a category by its first written form anywhere in the rows", () => {
    const rows = [
      txnRow({ date: "2024-01-10", category: "home " }),
      txnRow({ date: "2024-05-10", category: "Home" }),
    ];
    expect(budgetSummary(rows, "2024-05", "EUR").lines.map((l) => l.label)).toEqual(["home"]);
  });

  it.each([
    ["a whole month", "2024-05", 1],
    ["a year, read as inMonth reads it", "2024", 2],
  ])("finds the rows of %s", (_name, month, count) => {
    const rows = [
      txnRow({ date: "2024-05-02" }),
      txnRow({ date: "2024-06-02" }),
      txnRow({ date: "2023-05-02" }),
    ];
    expect(rowsOfMonth(rows, month)).toHaveLength(count);
  });
});
