import { describe, expect, it } from "vitest";
import { budgetEnvelopes, budgetSummary, envelopeFunding, monthTotals, rolloverPolicyData } from "./budgets";
import { financeRows } from "./accounts";
import { transactionRows } from "./transactions";
import { details, finance, stateOf, txn } from "./test-support";
import type { MoneyDetails } from "./money-details";
import type { VaultRecord } from "../store/types";

const split = (...pairs: [string, string][]) =>
  JSON.stringify(pairs.map(([amount, category]) => ({ amount, category })));
const budget = (category: string, amount: string, date: string, extra: Partial<MoneyDetails> = {}) =>
  txn({ entryType: "Budget", category, amount, date, ...extra });
const spend = (category: string, amount: string, date: string, extra: Partial<MoneyDetails> = {}) =>
  txn({ entryType: "Expense", category, amount, date, ...extra });
const policy = (category: string, start: string, enabled = true, currency = "EUR") =>
  finance({ kind: "rollover", category, currency, start, enabled });

function envelopesOf(records: VaultRecord[], month: string, currency = "EUR") {
  const state = stateOf(records);
  return budgetEnvelopes(transactionRows(state), financeRows(state.recs.values()), month, currency);
}

describe("monthTotals", () => {
  it("sums the month and currency, per type and per category key in first-met order", () => {
    const list = [
      details({ entryType: "Income", amount: "1000.00", category: "Salary" }),
      details({
        amount: "50.00",
        category: "Split",
        splits: split(["30.00", "Groceries"], ["20.00", "Home"]),
      }),
      details({ entryType: "Budget", amount: "100.00", category: " groceries " }),
      details({ amount: "9.99", category: "Groceries", date: "2024-06-01" }),
      details({ amount: "9.99", category: "Groceries", currency: "USD" }),
    ];
    const t = monthTotals(list, "2024-05", "EUR");
    expect([t.income, t.expense, t.budget, t.balance]).toEqual([100_000, 5000, 10_000, 95_000]);
    expect([...t.categories]).toEqual([
      ["salary", { spent: 0, budget: 0 }],
      ["groceries", { spent: 3000, budget: 10_000 }],
      ["home", { spent: 2000, budget: 0 }],
    ]);
  });

  it("does not treat a day that merely starts like the month as in it", () => {
    expect(monthTotals([details({ date: "2024-05-02" })], "2024-0", "EUR").expense).toBe(0);
  });
});

describe("budgetSummary", () => {
  it("lists spent or budgeted categories, largest spending first, with the first label met", () => {
    const state = stateOf([
      spend(" dining OUT ", "5.00", "2024-04-20"),
      budget("Groceries", "100.00", "2024-05-01"),
      spend("groceries", "30.00", "2024-05-03"),
      spend("Dining out", "45.00", "2024-05-04"),
      spend("Books", "45.00", "2024-05-05"),
      budget("Home", "20.00", "2024-05-01"),
      txn({ entryType: "Income", category: "Groceries", amount: "500.00", date: "2024-05-06" }),
      txn({ entryType: "Income", category: "Salary", amount: "500.00", date: "2024-05-06" }),
    ]);
    const s = budgetSummary(transactionRows(state), "2024-05", "EUR");
    expect(s.lines.map((l) => [l.label, l.spent, l.budget, l.hasBudget, l.remaining])).toEqual([
      ["Books", 4500, 0, false, -4500],
      ["dining OUT", 4500, 0, false, -4500],
      ["Groceries", 3000, 10_000, true, 7000],
      ["Home", 0, 2000, true, 2000],
    ]);
    expect(s.unbudgeted).toBe(9000);
    expect(s.income).toBe(100_000);
  });
});

describe("budgetEnvelopes", () => {
  it("adds budget entries of one category key and month", () => {
    const [envelope, ...rest] = envelopesOf(
      [budget("Groceries", "100.00", "2024-05-01"), budget("groceries ", "50.00", "2024-05-20")],
      "2024-05",
    );
    expect(rest).toEqual([]);
    expect(envelope).toMatchObject({
      category: "groceries",
      label: "groceries",
      assigned: 15_000,
      spent: 0,
      carry: 0,
      available: 15_000,
      rollover: false,
      start: "2024-05",
    });
  });

  it("spreads split expenses over their categories", () => {
    const list = envelopesOf(
      [
        spend("Split transaction", "50.00", "2024-05-02", {
          splits: split(["30.00", "Groceries"], ["20.00", "Home"]),
        }),
      ],
      "2024-05",
    );
    expect(list.map((e) => [e.label, e.spent])).toEqual([
      ["Groceries", 3000],
      ["Home", 2000],
    ]);
  });

  const rolling = [
    policy("Groceries", "2024-01"),
    budget("Groceries", "100.00", "2024-01-01"),
    spend("Groceries", "80.00", "2024-01-15"),
    budget("Groceries", "100.00", "2024-02-01"),
    spend("Groceries", "130.00", "2024-02-29"),
  ];

  it.each([
    ["2024-01", 10_000, 8000, 0, 2000],
    ["2024-02", 10_000, 13_000, 2000, -1000],
    ["2024-03", 0, 0, -1000, -1000],
  ])("carries leftover and overspending into %s", (month, assigned, spent, carry, available) => {
    expect(envelopesOf(rolling, month)).toEqual([
      expect.objectContaining({ assigned, spent, carry, available, rollover: true, start: "2024-01" }),
    ]);
  });

  it("never carries months before the start or while the policy is off", () => {
    const late = [policy("Groceries", "2024-02"), ...rolling.slice(1)];
    expect(envelopesOf(late, "2024-03")[0]).toMatchObject({ carry: -3000 });
    const off = [policy("Groceries", "2024-01", false), ...rolling.slice(1)];
    expect(envelopesOf(off, "2024-03")).toEqual([]);
    expect(envelopesOf(off, "2024-02")[0]).toMatchObject({ carry: 0, rollover: false, start: "2024-01" });
  });

  it("ignores policies and entries of another currency, and income", () => {
    const records = [
      policy("Groceries", "2024-01", true, "USD"),
      budget("Groceries", "100.00", "2024-01-01"),
      spend("Groceries", "10.00", "2024-02-02", { currency: "USD" }),
      txn({ entryType: "Income", category: "Groceries", amount: "70.00", date: "2024-02-03" }),
    ];
    expect(envelopesOf(records, "2024-02")).toEqual([]);
  });

  it("has no envelope for a category that only appears after the viewed month", () => {
    expect(envelopesOf([budget("Travel", "100.00", "2024-07-01")], "2024-05")).toEqual([]);
  });

  it("keeps an enabled policy whose start lies ahead, with nothing carried", () => {
    const records = [policy("Home", "2024-09"), spend("Home", "10.00", "2024-01-10")];
    expect(envelopesOf(records, "2024-05")).toEqual([
      expect.objectContaining({ label: "Home", carry: 0, available: 0, rollover: true, start: "2024-09" }),
    ]);
    expect(envelopesOf([spend("Home", "10.00", "2024-01-10")], "2024-05")).toEqual([]);
  });

  it("labels with the last form met in row order and orders by label", () => {
    const list = envelopesOf(
      [
        budget("zoo", "1.00", "2024-05-01"),
        budget("Apples", "1.00", "2024-05-01"),
        budget("ZOO ", "1.00", "2024-04-01"),
      ],
      "2024-05",
    );
    expect(list.map((e) => e.label)).toEqual(["Apples", "ZOO"]);
  });
});

describe("envelopeFunding", () => {
  const account = finance(
    { kind: "account", name: "Checking", currency: "EUR", date: "2024-01-01", opening: "200.00" },
    { id: "note:acc" },
  );

  function fundingOf(records: VaultRecord[], month: string, today: string) {
    const state = stateOf([account, ...records]);
    const rows = transactionRows(state);
    const fin = financeRows(state.recs.values());
    return envelopeFunding(budgetEnvelopes(rows, fin, month, "EUR"), rows, fin, month, "EUR", today);
  }

  it("compares funds with the positive available amounts", () => {
    const records = [
      budget("Groceries", "150.00", "2024-05-01"),
      spend("Groceries", "20.00", "2024-05-02", { account: "checking" }),
      spend("Home", "30.00", "2024-05-25", { account: "checking" }),
    ];
    // Viewing the current month counts through today only.
    expect(fundingOf(records, "2024-05", "2024-05-10")).toEqual({
      funds: 18_000,
      reserved: 13_000,
      unallocated: 5000,
    });
    expect(fundingOf(records, "2024-05", "2024-06-10")).toEqual({
      funds: 15_000,
      reserved: 13_000,
      unallocated: 2000,
    });
  });

  it("counts 29 February when viewing February of a leap year", () => {
    const records = [
      budget("Groceries", "500.00", "2024-02-01"),
      spend("Home", "10.00", "2024-02-29", { account: "Checking" }),
    ];
    expect(fundingOf(records, "2024-02", "2024-06-01")).toEqual({
      funds: 19_000,
      reserved: 50_000,
      unallocated: -31_000,
    });
  });

  it("has no figures without an account in the currency", () => {
    const state = stateOf([budget("Groceries", "1.00", "2024-05-01")]);
    const rows = transactionRows(state);
    expect(envelopeFunding([], rows, [], "2024-05", "EUR", "2024-05-10")).toBeNull();
  });
});

describe("rolloverPolicyData", () => {
  it("saves the envelope label, the currency and the start", () => {
    const [envelope] = envelopesOf([budget(" Groceries ", "1.00", "2024-05-01")], "2024-05");
    expect(rolloverPolicyData(envelope!, "EUR", true)).toEqual({
      kind: "rollover",
      category: "Groceries",
      currency: "EUR",
      start: "2024-05",
      enabled: true,
    });
  });
});
