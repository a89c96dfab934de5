import { describe, expect, it } from "vitest";
import { validateMoneyDetails } from "../../money/money-details";
import { details, finance, stateOf, txn } from "../../money/test-support";
import type { VaultState } from "../../store/types";
import {
  addSplit,
  addTag,
  composerDirty,
  draftKeptText,
  nextDraftAfterSave,
  primaryLabel,
  removeSplit,
  removeTag,
  setSplit,
  splitRows,
  splitStatus,
  splitsOff,
  splitsOn,
  startDraft,
  type EntryDraft,
} from "./entry-draft";
import { entrySuggestions, lastUsedOffer } from "./entry-suggestions";

const draft = (overrides: Partial<EntryDraft> = {}): EntryDraft => details({ category: "", ...overrides });
const withRows = (amount: string, rows: [string, string][]): EntryDraft =>
  draft({ amount, splits: JSON.stringify(rows.map(([category, a]) => ({ category, amount: a }))) });

describe("entry draft", () => {
  it("starts with the category empty, the chosen type and the month's date", () => {
    expect(startDraft("Income", "2026-10", "USD", "2026-10-14")).toMatchObject({
      entryType: "Income",
      date: "2026-10-14",
      amount: "",
      currency: "USD",
      category: "",
    });
    expect(startDraft("Expense", "2026-09", "EUR", "2026-10-14").date).toBe("2026-09-01");
  });

  it.each([
    ["an untouched draft", {}, "", "", false],
    ["a description of spaces", {}, "   ", "", false],
    ["a typed description", {}, "Lunch", "", true],
    ["only a memo", {}, "", "receipt in drawer", true],
    ["a changed amount", { amount: "3" }, "", "", true],
    ["splits switched on", { splits: "[]" }, "", "", true],
  ])("composer dirty rule: %s", (_name, change, description, memo, dirty) => {
    const start = startDraft("Expense", "2026-10", "EUR", "2026-10-03");
    expect(composerDirty(start, { ...start, ...change }, description, memo)).toBe(dirty);
  });
});

describe("split editor rules", () => {
  it("switching splits on with an empty category starts Split transaction and Other at 0.00, which still needs an amount", () => {
    const on = splitsOn(draft({ amount: "12,50" }));
    expect(on.category).toBe("Split transaction");
    expect(splitRows(on)).toEqual([
      { category: "Split transaction", amount: "12.50" },
      { category: "Other", amount: "0.00" },
    ]);
    expect(splitStatus(on)).toBe("Give every split an amount above zero.");
    expect(splitsOn(draft({ category: "Home", amount: "5" })).category).toBe("Home");
    expect("splits" in splitsOff(on)).toBe(false);
  });

  it.each([
    [
      "an empty split amount",
      withRows("12.00", [
        ["A", "10.00"],
        ["B", ""],
      ]),
      "Enter valid amounts",
    ],
    [
      "an over-allocation",
      withRows("12.00", [
        ["A", "10.00"],
        ["B", "5.00"],
      ]),
      "Over-allocated by 3.00 EUR",
    ],
    [
      "a part left",
      withRows("12,5", [
        ["A", "10"],
        ["B", "0,25"],
      ]),
      "Remaining to allocate: 2.25 EUR",
    ],
    [
      "an exact split with commas",
      withRows("12,50", [
        ["A", "10,25"],
        ["B", "2.25"],
      ]),
      "Fully allocated",
    ],
    [
      "an exact sum with a split of zero",
      withRows("12.00", [
        ["A", "12.00"],
        ["B", "0,00"],
      ]),
      "Give every split an amount above zero.",
    ],
    [
      "an unreadable amount",
      withRows("abc", [
        ["A", "1"],
        ["B", "1"],
      ]),
      "Enter valid amounts",
    ],
    [
      "a 13-digit amount",
      withRows("1234567890123", [
        ["A", "1"],
        ["B", "1"],
      ]),
      "Enter valid amounts",
    ],
  ])("status line for %s", (_name, d, status) => {
    expect(splitStatus(d)).toBe(status);
  });

  it("typing a split amount turns its first comma into a point and rewrites the whole text", () => {
    const d = setSplit(
      withRows("3", [
        ["A", "1"],
        ["B", "2"],
      ]),
      1,
      "amount",
      "12,5,0",
    );
    expect(splitRows(d)[1]).toEqual({ category: "B", amount: "12.5,0" });
    expect(JSON.parse(d.splits!)).toEqual([
      { category: "A", amount: "1" },
      { category: "B", amount: "12.5,0" },
    ]);
  });

  it("keeps two to twenty rows", () => {
    let d = splitsOn(draft({ amount: "1" }));
    expect(splitRows(removeSplit(d, 0))).toHaveLength(2);
    for (let i = 0; i < 25; i++) d = addSplit(d);
    expect(splitRows(d)).toHaveLength(20);
    expect(splitRows(removeSplit(d, 3))).toHaveLength(19);
  });
});

describe("tags", () => {
  it.each([
    ["", "Work", "Work"],
    ["#Work, work ,, #travel", "Holiday", "Work, travel, Holiday"],
    ["Work", "work", "Work"],
  ])("adding to %j the tag %s gives %j", (text, tag, result) => {
    expect(addTag(text, tag)).toBe(result);
  });

  it("removing rewrites the applied tags", () => {
    expect(removeTag("#Work, travel,, home", "travel")).toBe("Work, home");
  });
});

describe("labels and texts", () => {
  it.each([
    [{ busy: true, saveLabel: "Keep", editing: true, entryType: "Expense" as const }, "Saving…"],
    [{ busy: false, saveLabel: "Keep", editing: true, entryType: "Expense" as const }, "Keep"],
    [{ busy: false, editing: true, entryType: "Budget" as const }, "Save transaction"],
    [{ busy: false, editing: false, entryType: "Income" as const }, "Add income"],
    [{ busy: false, editing: false, entryType: "Budget" as const }, "Save budget"],
    [{ busy: false, editing: false, entryType: "Expense" as const }, "Add expense"],
  ])("primary button %#", (input, label) => {
    expect(primaryLabel(input)).toBe(label);
  });

  it.each([
    ["Enter a valid date", "Enter a valid date. Your draft is still here."],
    ["", "Could not save this transaction. Your draft is still here."],
    ["Wait for the current save?", "Wait for the current save? Your draft is still here."],
    [
      "This transaction changed in another window. Your draft is still here.",
      "This transaction changed in another window. Your draft is still here.",
    ],
  ])("a failure %j reads %j", (message, text) => {
    expect(draftKeptText(message)).toBe(text);
  });

  it("the next draft keeps type, date, currency, category, account and tags", () => {
    const reset = startDraft("Expense", "2026-10", "EUR", "2026-10-14");
    const saved = draft({
      entryType: "Income",
      date: "2026-10-03",
      amount: "4.00",
      currency: "GBP",
      category: "Salary",
      account: "Bank",
      payee: "Acme",
      tags: "work",
      splits: "[]",
    });
    expect(nextDraftAfterSave(reset, saved)).toEqual({
      ...reset,
      entryType: "Income",
      date: "2026-10-03",
      currency: "GBP",
      category: "Salary",
      account: "Bank",
      tags: "work",
    });
  });
});

describe("suggestions", () => {
  const fixture = () =>
    stateOf([
      txn(
        { category: "groceries", payee: "Corner shop", account: "Wallet" },
        { updated: "2026-01-02T00:00:00" },
      ),
      txn({ category: "Home", payee: "corner shop " }, { updated: "2026-01-03T00:00:00" }),
      txn({ category: "Other", payee: "Corner Shop" }, { updated: "2026-01-04T00:00:00" }),
      txn({ category: "Salary", payee: "Acme", entryType: "Income", tags: "Work, Jan" }),
      txn({
        category: "Split transaction",
        amount: "3.00",
        splits: JSON.stringify([
          { category: "Pets", amount: "1.00" },
          { category: "Toys", amount: "2.00" },
        ]),
      }),
      finance({ kind: "account", name: "Savings", currency: "EUR", opening: "0.00", date: "2026-01-01" }),
    ]) as unknown as VaultState;

  it("are built once per state and hold used values before the defaults", () => {
    const state = fixture();
    const s = entrySuggestions(state);
    expect(entrySuggestions(state)).toBe(s);
    expect(s.categories("Expense")).toBe(s.categories("Expense"));
    const expense = s.categories("Expense");
    expect(expense.slice(0, 5)).toEqual(["groceries", "Home", "Other", "Pets", "Salary"]);
    // Exact repeats only are dropped: the used "groceries" and the default "Groceries" both stay.
    expect(expense).toContain("Groceries");
    expect(expense.filter((c) => c === "Other")).toHaveLength(1);
    expect(s.categories("Income")).toContain("Freelance");
    // The accounts themselves first, then names used on entries that match no account.
    expect(s.accounts("EUR")).toEqual(["Savings", "Wallet"]);
    expect(s.accounts("USD")).toEqual(["Wallet"]);
    expect(s.tags).toEqual(["Jan", "Work"]);
  });

  it("offer the payee's last-used category only when it differs from the draft's", () => {
    const s = entrySuggestions(fixture());
    const base = draft({ payee: "  CORNER SHOP" });
    expect(lastUsedOffer(s, base)).toEqual({ category: "Home", payee: "corner shop" });
    expect(lastUsedOffer(s, { ...base, category: "Home" })).toBeNull();
    expect(lastUsedOffer(s, { ...base, currency: "USD" })).toBeNull();
    expect(lastUsedOffer(s, { ...base, payee: "" })).toBeNull();
  });

  it("the fully allocated split started from a valid amount validates once amounts are positive", () => {
    const on = setSplit(
      setSplit(splitsOn(draft({ amount: "12.50" })), 0, "amount", "10"),
      1,
      "amount",
      "2.50",
    );
    expect(validateMoneyDetails(on).splits).toBe(on.splits);
  });
});
