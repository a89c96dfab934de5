import { describe, expect, it } from "vitest";
import { allocationsOf, expandSplits, lastUsedCategory, lastUsedText, transactionRows } from "./transactions";
import { moneyViewOf } from "./record-class";
import { categoryChoices, categoryShortcuts, tagSuggestions } from "./categories";
import { defaultMoneyDetails } from "./money-details";
import { details, finance, note, stateOf, txn } from "./test-support";

const split = (...pairs: [string, string][]) =>
  JSON.stringify(pairs.map(([amount, category]) => ({ amount, category })));

describe("transactionRows", () => {
  const plain = note({ id: "note:plain", created: "2024-02-03T08:00:00" });
  const expense = txn({ amount: "4.00" }, { id: "note:expense" });
  const other = txn({}, { id: "note:other", folder: "folder:notes-business" });
  const archived = txn({}, { id: "note:archived", archived: "2024-05-03T00:00:00" });
  const account = finance({ kind: "account" }, { id: "note:account" });
  const schedule = note({ id: "note:schedule" }, [{ id: "vanta-money-schedule", value: "{}" }]);
  const folder = { ...note({ id: "folder:notes-business" }), type: "folder", body: undefined };
  const state = stateOf(
    [plain, expense, other, archived, account, schedule, folder],
    [["note:expense", "memo text"]],
  );

  it("keeps active notes without finance or schedule data", () => {
    expect(transactionRows(state).map((r) => r.record.id)).toEqual([
      "note:plain",
      "note:expense",
      "note:other",
    ]);
  });

  it("restricts to a folder", () => {
    expect(transactionRows(state, "folder:notes-business").map((r) => r.record.id)).toEqual(["note:other"]);
  });

  it("carries details and memo; a plain note is a zero Other expense of its creation day", () => {
    const rows = transactionRows(state);
    expect(rows[0]?.details).toEqual(defaultMoneyDetails("2024-02-03"));
    expect(rows[0]?.memo).toBe("");
    expect(rows[1]?.details.amount).toBe("4.00");
    expect(rows[1]?.memo).toBe("memo text");
  });

  it("builds the rows once per state", () => {
    expect(transactionRows(state)).toBe(transactionRows(state));
  });

  it("reuses the row of an unchanged record in a later state, and rebuilds it when its memo changes", () => {
    const [firstPlain, firstExpense] = transactionRows(state);
    const next = stateOf([plain, expense, other], [["note:expense", "new memo"]]);
    const [plainAgain, expenseAgain] = transactionRows(next);
    expect(plainAgain).toBe(firstPlain);
    expect(expenseAgain).not.toBe(firstExpense);
    expect(expenseAgain?.memo).toBe("new memo");
  });
});

describe("allocations", () => {
  it("uses the category and full amount without splits", () => {
    expect(allocationsOf(details({ amount: "12.34", category: "Home" }))).toEqual([
      { category: "Home", key: "home", amount: "12.34", cents: 1234 },
    ]);
  });

  it("uses the splits when present", () => {
    const d = details({
      amount: "50.00",
      category: "Split transaction",
      splits: split(["30.00", "Groceries"], ["20", "Home"]),
    });
    expect(allocationsOf(d).map((a) => [a.category, a.cents])).toEqual([
      ["Groceries", 3000],
      ["Home", 2000],
    ]);
    expect(expandSplits(d)).toEqual([
      { ...details({ amount: "30.00", category: "Groceries" }) },
      { ...details({ amount: "20", category: "Home" }) },
    ]);
  });

  it("treats an empty splits text as no splits", () => {
    expect(allocationsOf(details({ splits: "" }))).toHaveLength(1);
  });
});

describe("lastUsedCategory", () => {
  const rows = transactionRows(
    stateOf([
      txn(
        { payee: "Corner Shop", category: " Groceries " },
        { id: "note:a", updated: "2024-05-01T10:00:00" },
      ),
      txn(
        { payee: "corner shop ", category: "Home", date: "2024-05-09" },
        { id: "note:b", updated: "2024-05-02T10:00:00" },
      ),
      txn({ payee: "Corner shop", category: "other" }, { id: "note:c", updated: "2024-06-01T10:00:00" }),
      txn(
        { payee: "Corner shop", category: "Salary", entryType: "Income" },
        { id: "note:d", updated: "2024-07-01T10:00:00" },
      ),
      txn(
        { payee: "Corner shop", category: "Travel", currency: "USD" },
        { id: "note:e", updated: "2024-07-01T10:00:00" },
      ),
      // Same update time as note:b, later date: wins on the date.
      txn(
        { payee: "Corner shop", category: "Health", date: "2024-05-10" },
        { id: "note:f", updated: "2024-05-02T10:00:00" },
      ),
      // Same update time and date as note:f, larger id: loses on the id.
      txn(
        { payee: "Corner shop", category: "Transport", date: "2024-05-10" },
        { id: "note:g", updated: "2024-05-02T10:00:00" },
      ),
    ]),
  );

  it.each([
    ["  CORNER SHOP ", "Expense", "EUR", { category: "Health", payee: "Corner shop" }],
    ["corner shop", "Income", "EUR", { category: "Salary", payee: "Corner shop" }],
    ["corner shop", "Expense", "USD", { category: "Travel", payee: "Corner shop" }],
    ["corner shop", "Budget", "EUR", null],
    ["   ", "Expense", "EUR", null],
    ["Unknown", "Expense", "EUR", null],
  ])("%j %s %s", (payee, entryType, currency, expected) => {
    expect(lastUsedCategory(rows, payee, entryType, currency)).toEqual(expected);
  });

  it("words the offer", () => {
    expect(lastUsedText({ category: "Groceries", payee: "Corner shop" })).toBe(
      "Use Groceries \u00b7 last used for Corner shop",
    );
  });

  it("trims the returned category", () => {
    const only = rows.filter((r) => r.record.id === "note:a");
    expect(lastUsedCategory(only, "corner shop", "Expense", "EUR")).toEqual({
      category: "Groceries",
      payee: "Corner Shop",
    });
  });
});

describe("category and tag suggestions", () => {
  it("offers used categories, then the defaults without exact repeats", () => {
    expect(categoryChoices(["groceries", "Rent", "Other"], "Income")).toEqual([
      "groceries",
      "Rent",
      "Other",
      "Salary",
      "Freelance",
      "Business",
      "Gifts",
      "Interest",
      "Refunds",
    ]);
    expect(categoryChoices([], "Budget")[0]).toBe("Groceries");
    expect(categoryShortcuts("Expense")).toEqual(["Groceries", "Dining out", "Home", "Transport", "Health"]);
    expect(categoryShortcuts("Income")).toEqual(["Salary", "Freelance", "Business", "Gifts", "Interest"]);
  });

  it("drops applied tags, keeps six at most", () => {
    expect(tagSuggestions(["Groceries", "work"], "Work, #essential")).toEqual([
      "Groceries",
      "Recurring",
      "Personal",
      "Holiday",
      "Tax",
    ]);
    expect(tagSuggestions(["a", "b", "c"], "")).toEqual(["a", "b", "c", "Essential", "Recurring", "Work"]);
  });

  it("keeps only tags that still fit in 300 characters", () => {
    const applied = "x".repeat(292);
    // 292 + ", " + "Work" = 298 fits; "Essential" (9) and "Recurring" do not.
    expect(tagSuggestions([], applied)).toEqual(["Work", "Tax"]);
  });
});

describe("moneyViewOf", () => {
  it.each([
    ["an expense", txn({ entryType: "Expense" }), "expenses"],
    ["an income", txn({ entryType: "Income" }), "income"],
    ["a budget entry", txn({ entryType: "Budget" }), "budgets"],
    ["a plain note", note(), "expenses"],
    ["a schedule", note({}, [{ id: "vanta-money-schedule", value: "{}" }]), "recurring"],
    [
      "a rule",
      finance({
        kind: "rule",
        payee: "A",
        match: "Exact",
        direction: "Expense",
        currency: "EUR",
        category: "B",
        tags: "",
        enabled: true,
      }),
      "rules",
    ],
    [
      "an account",
      finance({ kind: "account", name: "A", currency: "EUR", date: "2024-01-01", opening: "0" }),
      "accounts",
    ],
  ])("puts %s in %s", (_name, record, view) => {
    expect(moneyViewOf(record)).toBe(view);
  });
});
