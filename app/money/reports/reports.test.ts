import { describe, expect, it } from "vitest";
import fc from "fast-check";
import { accountBalance, accountRows, type FinanceRow } from "../accounts";
import { financeRow as anyFinanceRow, txnRow } from "../test-support";
import type { MoneyDetails } from "../money-details";
import { budgetReport } from "./budget-report";
import { cashFlowReport } from "./cash-flow-report";
import { categoryTrend } from "./category-trend-report";
import { netWorthReport } from "./net-worth-report";
import { topPayees } from "./payees-report";
import { reportCsv } from "./report-csv";
import { CUSTOM_RANGE_MESSAGE, periodBuckets, reportPeriod, type PeriodChoice } from "./report-period";
import { averageCents } from "./report-rows";
import { shareText, spendingByCategory } from "./spending-report";

const financeRow = (id: string, data: Record<string, unknown> & { kind: string }): FinanceRow =>
  anyFinanceRow(id, data) as unknown as FinanceRow;
const EUR = { currency: "EUR" };
const year2026 = { from: "2026-01-01", to: "2026-12-31" };

// A small ledger worked out by hand: January and February 2026 in EUR, one USD row.
const ledger = [
  txnRow({
    date: "2026-01-05",
    amount: "50.00",
    category: "Groceries",
    payee: "Market",
    account: "Checking",
  }),
  txnRow({
    date: "2026-01-20",
    amount: "30.00",
    category: "Split transaction",
    splits: JSON.stringify([
      { amount: "20.00", category: "Groceries" },
      { amount: "10.00", category: "Home" },
    ]),
    payee: "market ",
    account: "Checking",
    tags: "Work",
  }),
  txnRow({ date: "2026-02-03", amount: "100.00", category: "Home", payee: "Ikea", account: "Card" }),
  txnRow({
    date: "2026-01-31",
    entryType: "Income",
    amount: "2000.00",
    category: "Salary",
    account: "Checking",
  }),
  txnRow({
    date: "2026-02-28",
    entryType: "Income",
    amount: "2000.00",
    category: "Salary",
    account: "Checking",
  }),
  txnRow({ date: "2026-01-01", entryType: "Budget", amount: "60.00", category: "Groceries" }),
  txnRow({ date: "2026-02-01", entryType: "Budget", amount: "60.00", category: "Groceries" }),
  txnRow({ date: "2026-01-10", amount: "999.00", currency: "USD", category: "Groceries" }),
  txnRow({ date: "2025-12-31", amount: "5.00", category: "Groceries" }),
];

describe("report periods", () => {
  it.each<[PeriodChoice, string, string]>([
    ["this-month", "2026-02-01", "2026-02-28"],
    ["last-month", "2026-01-01", "2026-01-31"],
    ["this-year", "2026-01-01", "2026-12-31"],
    ["last-year", "2025-01-01", "2025-12-31"],
    ["last-12-months", "2025-03-01", "2026-02-28"],
  ])("%s on 2026-02-14 covers %s to %s", (choice, from, to) => {
    expect(reportPeriod(choice, "2026-02-14")).toEqual({ from, to });
  });

  it("last month from January is December of the year before", () => {
    expect(reportPeriod("last-month", "2026-01-10")).toEqual({ from: "2025-12-01", to: "2025-12-31" });
  });

  it.each([
    [{ from: "2026-03-01", to: "2026-02-01" }],
    [{ from: "2026-02-30", to: "2026-03-01" }],
    [{ from: "", to: "2026-03-01" }],
  ])("refuses a custom range %j", (custom) => {
    expect(() => reportPeriod("custom", "2026-02-14", custom)).toThrow(CUSTOM_RANGE_MESSAGE);
  });

  it("cuts a short period into Monday weeks clipped to it, a long one into months", () => {
    expect(periodBuckets({ from: "2026-02-04", to: "2026-02-20" })).toEqual([
      { key: "2026-02-02", from: "2026-02-04", to: "2026-02-08" },
      { key: "2026-02-09", from: "2026-02-09", to: "2026-02-15" },
      { key: "2026-02-16", from: "2026-02-16", to: "2026-02-20" },
    ]);
    expect(periodBuckets({ from: "2026-01-15", to: "2026-04-14" }).map((b) => b.key)).toEqual([
      "2026-01",
      "2026-02",
      "2026-03",
      "2026-04",
    ]);
  });
});

describe("spending by category", () => {
  it("sums allocations per category in the currency and period, largest first", () => {
    const report = spendingByCategory(ledger, year2026, EUR);
    expect(report.total).toBe(18000);
    expect(report.categories.map((c) => [c.label, c.total, shareText(c.permille)])).toEqual([
      ["Home", 11000, "61.1%"],
      ["Groceries", 7000, "38.9%"],
    ]);
  });

  it("narrows to an account and a tag", () => {
    expect(spendingByCategory(ledger, year2026, { ...EUR, account: "card" }).total).toBe(10000);
    expect(spendingByCategory(ledger, year2026, { ...EUR, tag: "work" }).categories).toMatchObject([
      { label: "Groceries", total: 2000 },
      { label: "Home", total: 1000 },
    ]);
  });
});

describe("cash flow", () => {
  it("gives income, spending and net per month with the average month", () => {
    const report = cashFlowReport(ledger, { from: "2026-01-01", to: "2026-03-31" }, EUR);
    expect(report.size).toBe("month");
    expect(report.points.map((p) => [p.key, p.income, p.expense, p.net])).toEqual([
      ["2026-01", 200000, 8000, 192000],
      ["2026-02", 200000, 10000, 190000],
      ["2026-03", 0, 0, 0],
    ]);
    expect([report.averageIncome, report.averageExpense, report.averageNet]).toEqual([133333, 6000, 127333]);
  });

  it.each([
    [10, 3, 3],
    [11, 3, 4],
    [-11, 3, -4],
    [5, 2, 3],
    [-5, 2, -3],
    [0, 0, 0],
  ])("averages %d over %d as %d, halves away from zero", (sum, count, expected) => {
    expect(averageCents(sum, count)).toBe(expected);
  });
});

describe("category trend", () => {
  it("follows the chosen categories month by month", () => {
    const report = categoryTrend(ledger, { from: "2026-01-01", to: "2026-02-28" }, EUR, [
      "Home",
      " groceries",
    ]);
    expect(report.lines).toEqual([
      { key: "home", label: "Home", values: [1000, 10000], total: 11000 },
      { key: "groceries", label: "Groceries", values: [7000, 0], total: 7000 },
    ]);
  });
});

describe("payees", () => {
  it("adds expenses per payee key and lists the rows without one", () => {
    expect(topPayees(ledger, year2026, EUR).map((p) => [p.label, p.total, p.count])).toEqual([
      ["Ikea", 10000, 1],
      ["Market", 8000, 2],
    ]);
    expect(topPayees(ledger, { from: "2025-12-01", to: "2025-12-31" }, EUR)[0]?.label).toBe("No payee");
  });
});

describe("budget against actual", () => {
  it("takes each month's envelope with its carry-over and marks overspending", () => {
    const rollover = financeRow("note:roll", {
      kind: "rollover",
      category: "Groceries",
      currency: "EUR",
      start: "2026-01",
      enabled: true,
    });
    const report = budgetReport(ledger, [rollover], { from: "2026-01-01", to: "2026-02-28" }, "EUR");
    const groceries = report.lines.find((l) => l.key === "groceries");
    // Spending without any plan is listed, but not as an overspent plan.
    expect(report.lines.find((l) => l.key === "home")?.cells[0]).toMatchObject({
      budgeted: false,
      over: false,
    });
    expect(groceries?.cells).toEqual([
      { planned: 6000, spent: 7000, carry: 0, remaining: -1000, budgeted: true, over: true },
      { planned: 6000, spent: 0, carry: -1000, remaining: 5000, budgeted: true, over: false },
    ]);
  });
});

describe("net worth", () => {
  const checking = financeRow("note:chk", {
    kind: "account",
    name: "Checking",
    currency: "EUR",
    date: "2026-01-01",
    opening: "100.00",
  });
  const card = financeRow("note:card", {
    kind: "account",
    name: "Card",
    currency: "EUR",
    date: "2026-02-01",
    opening: "0",
  });
  const dollars = financeRow("note:usd", {
    kind: "account",
    name: "Dollars",
    currency: "USD",
    date: "2025-01-01",
    opening: "10.00",
  });
  const rate = financeRow("note:rate", {
    kind: "rate",
    from: "USD",
    to: "EUR",
    rate: "0.5",
    date: "2026-01-01",
  });

  it("takes each account's balance at the month-end, and today for the current month", () => {
    const report = netWorthReport(
      ledger,
      [checking, card, dollars, rate],
      { from: "2026-01-01", to: "2026-03-31" },
      "2026-03-10",
      {
        display: "EUR",
      },
    );
    expect(report.days).toEqual(["2026-01-31", "2026-02-28", "2026-03-10"]);
    expect(report.accounts.map((a) => [a.name, a.values])).toEqual([
      ["Checking", [202000, 402000, 402000]],
      ["Card", [0, -10000, -10000]],
      ["Dollars", [1000, 1000, 1000]],
    ]);
    expect(report.totals).toEqual([
      { currency: "EUR", values: [202000, 392000, 392000] },
      { currency: "USD", values: [1000, 1000, 1000] },
    ]);
    expect(report.combined?.values).toEqual([202500, 392500, 392500]);
  });

  it("leaves the combined value out while a rate is missing, and hides chosen accounts", () => {
    const report = netWorthReport(
      ledger,
      [checking, dollars],
      { from: "2026-01-01", to: "2026-01-31" },
      "2026-03-10",
      {
        display: "EUR",
        hidden: new Set(["note:chk"]),
      },
    );
    expect(report.accounts.map((a) => a.name)).toEqual(["Dollars"]);
    expect(report.missingRates).toEqual(["USD"]);
    expect(report.combined?.values).toEqual([null]);
  });
});

describe("report CSV", () => {
  it("quotes every cell, writes amounts as plain decimals and protects formula text", () => {
    const text = reportCsv({
      header: ["Category", "Spent"],
      rows: [
        [{ text: "=cmd" }, { cents: -1205 }],
        [{ text: 'Say "hi"' }, null],
      ],
    });
    expect(text).toBe('"Category","Spent"\r\n"\'=cmd","-12.05"\r\n"Say ""hi""",""');
  });
});

// Random ledgers: the figures must add up the way the lists and the accounts screen do.
const day = fc
  .record({ m: fc.integer({ min: 1, max: 12 }), d: fc.integer({ min: 1, max: 28 }) })
  .map(({ m, d }) => `2026-${String(m).padStart(2, "0")}-${String(d).padStart(2, "0")}`);
const entry = fc.record({
  entryType: fc.constantFrom("Expense", "Income", "Budget"),
  date: day,
  cents: fc.integer({ min: 0, max: 10_000_000 }),
  currency: fc.constantFrom("EUR", "USD"),
  category: fc.constantFrom("Groceries", "home", "Home ", "Travel"),
  account: fc.constantFrom("", "Checking", "checking ", "Savings"),
  split: fc.boolean(),
});

type Entry = typeof entry extends fc.Arbitrary<infer T> ? T : never;

function rowOf(e: Entry) {
  const amount = (c: number) => `${Math.floor(c / 100)}.${String(c % 100).padStart(2, "0")}`;
  const fields: Partial<MoneyDetails> = {
    entryType: e.entryType,
    date: e.date,
    amount: amount(e.cents),
    currency: e.currency,
    category: e.category,
    account: e.account,
  };
  if (e.split && e.entryType !== "Budget" && e.cents >= 2) {
    const first = Math.floor(e.cents / 3) || 1;
    fields.splits = JSON.stringify([
      { amount: amount(first), category: "Groceries" },
      { amount: amount(e.cents - first), category: "Travel" },
    ]);
  }
  return txnRow(fields);
}

describe("report sums", () => {
  it("category totals and the series each add up to the period's spending", () => {
    fc.assert(
      fc.property(fc.array(entry, { maxLength: 40 }), day, day, (entries, a, b) => {
        const rows = entries.map(rowOf);
        const period = a <= b ? { from: a, to: b } : { from: b, to: a };
        const spending = rows
          .filter((r) => r.details.currency === "EUR" && r.details.entryType === "Expense")
          .filter((r) => r.details.date >= period.from && r.details.date <= period.to)
          .reduce((s, r) => s + Math.round(Number(r.details.amount) * 100), 0);
        const byCategory = spendingByCategory(rows, period, EUR);
        const flow = cashFlowReport(rows, period, EUR);
        expect(byCategory.total).toBe(spending);
        expect(byCategory.categories.reduce((s, c) => s + c.total, 0)).toBe(spending);
        expect(flow.points.reduce((s, p) => s + p.expense, 0)).toBe(spending);
        expect(flow.expense).toBe(spending);
      }),
    );
  });

  it("net worth at each month-end equals the account balance through that day", () => {
    const accounts = [
      financeRow("note:a1", {
        kind: "account",
        name: "Checking",
        currency: "EUR",
        date: "2026-02-10",
        opening: "-5.00",
      }),
      financeRow("note:a2", {
        kind: "account",
        name: "Savings",
        currency: "EUR",
        date: "2026-01-01",
        opening: "7.00",
      }),
    ];
    const transfers = fc.array(
      fc.record({ date: day, cents: fc.integer({ min: 1, max: 100_000 }), flip: fc.boolean() }),
      { maxLength: 5 },
    );
    fc.assert(
      fc.property(fc.array(entry, { maxLength: 40 }), transfers, (entries, moves) => {
        const rows = entries.map(rowOf);
        const finance = [
          ...accounts,
          ...moves.map((m, i) => {
            const amt = `${Math.floor(m.cents / 100)}.${String(m.cents % 100).padStart(2, "0")}`;
            return financeRow(`note:tr${i}`, {
              kind: "transfer",
              from: m.flip ? "note:a1" : "note:a2",
              to: m.flip ? "note:a2" : "note:a1",
              date: m.date,
              sent: amt,
              received: amt,
              memo: "",
            });
          }),
        ];
        const report = netWorthReport(rows, finance, year2026, "2026-11-15");
        for (const account of accountRows(finance)) {
          const series = report.accounts.find((a) => a.id === account.record.id)!;
          report.days.forEach((d, i) => {
            expect(series.values[i]).toBe(accountBalance(account.data, account.record.id, rows, finance, d));
          });
        }
      }),
    );
  });
});
