import { describe, expect, it } from "vitest";
import { editProblem, editedDetails, ruleChanges, selectionTotals, type BulkEdit } from "./bulk-edits";
import type { MoneyDetails } from "./money-details";

const base: MoneyDetails = {
  entryType: "Expense",
  date: "2026-10-03",
  amount: "12.50",
  currency: "EUR",
  category: "Other",
  account: "Checking",
  payee: "Corner Shop",
  tags: "work, Travel",
};
const split: MoneyDetails = {
  ...base,
  splits: JSON.stringify([
    { amount: "10.00", category: "Food" },
    { amount: "2.50", category: "Home" },
  ]),
};

describe("editedDetails", () => {
  it.each<[string, MoneyDetails, BulkEdit, Partial<MoneyDetails> | null]>([
    [
      "sets the category, trimmed",
      base,
      { kind: "category", category: " Groceries " },
      { category: "Groceries" },
    ],
    ["leaves a row already in the category", base, { kind: "category", category: "Other" }, null],
    ["keeps a split row's splits", split, { kind: "category", category: "Groceries" }, null],
    ["sets the account", base, { kind: "account", account: "Savings" }, { account: "Savings" }],
    [
      "adds a tag after the others, without the #",
      base,
      { kind: "add-tag", tag: "#Receipts" },
      { tags: "work, Travel, Receipts" },
    ],
    ["does not add a tag the row has in another case", base, { kind: "add-tag", tag: "WORK" }, null],
    ["removes a tag whatever its case", base, { kind: "remove-tag", tag: "travel" }, { tags: "work" }],
    ["leaves a row without the tag", base, { kind: "remove-tag", tag: "home" }, null],
    ["changes a split row's tags", split, { kind: "add-tag", tag: "x" }, { tags: "work, Travel, x" }],
  ])("%s", (_, details, edit, changed) => {
    expect(editedDetails(details, edit)).toEqual(changed === null ? null : { ...details, ...changed });
  });
});

describe("editProblem", () => {
  it.each<[BulkEdit, string | null]>([
    [{ kind: "category", category: "  " }, "Enter a category."],
    [{ kind: "account", account: "" }, "Enter an account."],
    [{ kind: "add-tag", tag: "#" }, "Enter a tag."],
    [{ kind: "remove-tag", tag: "a,b" }, "Enter one tag without commas."],
    [{ kind: "category", category: "x".repeat(301) }, "Use at most 300 characters."],
    [{ kind: "category", category: "Food" }, null],
  ])("%j → %s", (edit, problem) => {
    expect(editProblem(edit)).toBe(problem);
  });
});

describe("ruleChanges", () => {
  const rule = (id: string, payee: string, category: string, tags = "", match = "Contains") => ({
    record: { id },
    data: {
      kind: "rule",
      payee,
      match,
      direction: "Expense",
      currency: "EUR",
      category,
      tags,
      enabled: true,
    },
  });
  const row = (id: string, fields: Partial<MoneyDetails>) => ({ id, details: { ...base, ...fields } });

  it("lists the rows a rule would change, in order, with the rule's tags merged", () => {
    const rows = [
      row("a", { payee: "CORNER SHOP 12" }),
      row("b", { payee: "Unknown" }),
      row("c", { payee: "corner shop", category: "Groceries", tags: "food" }),
      row("d", { ...split, payee: "Corner shop" }),
      row("e", { payee: "Corner shop", entryType: "Income" }),
    ];
    const changes = ruleChanges([rule("r1", "corner shop", "Groceries", "food")], rows);
    expect(changes.map((c) => [c.row.id, c.details.category, c.details.tags])).toEqual([
      ["a", "Groceries", "work, Travel, food"],
    ]);
  });

  it("follows the matching order: an Exact rule wins over a Contains rule", () => {
    const finance = [rule("r1", "corner", "Home"), rule("r2", "corner shop", "Groceries", "", "Exact")];
    expect(ruleChanges(finance, [row("a", { payee: "Corner Shop" })])[0]!.rule.category).toBe("Groceries");
  });
});

describe("selectionTotals", () => {
  it("nets income against spending per currency, exactly", () => {
    const rows = [
      { details: { ...base, amount: "0.10" } },
      { details: { ...base, amount: "0.20" } },
      { details: { ...base, entryType: "Income" as const, amount: "100.00" } },
      { details: { ...base, currency: "USD" as const, amount: "3.00" } },
    ];
    expect(selectionTotals(rows)).toEqual([
      { currency: "EUR", cents: 9970 },
      { currency: "USD", cents: -300 },
    ]);
  });

  it("counts a currency's own minor digits", () => {
    expect(selectionTotals([{ details: { ...base, currency: "JPY" as never, amount: "1200" } }])).toEqual([
      { currency: "JPY", cents: -1200 },
    ]);
  });
});
