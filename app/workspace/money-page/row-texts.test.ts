import { describe, expect, it } from "vitest";
import { stateOf, txn } from "../../money/test-support";
import { transactionRows } from "../../money/transactions";
import type { MoneyDetails } from "../../money/money-details";
import { directionMark, rowAmountLabel, rowAmountText, rowLine, rowTitle } from "./row-texts";

function rowOf(details: Partial<MoneyDetails>, title = "Entry") {
  return transactionRows(stateOf([txn(details, { title })]))[0]!;
}

const eur = (n: string) =>
  new Intl.NumberFormat(undefined, { style: "currency", currency: "EUR" }).format(Number(n));

describe("transaction row texts", () => {
  it.each([
    ["Income", "↙"],
    ["Budget", "◷"],
    ["Expense", "↗"],
  ])("%s is marked %s", (type, mark) => expect(directionMark(type)).toBe(mark));

  it.each<[string, Partial<MoneyDetails>, string, string]>([
    ["date and category", { date: "2026-10-03" }, "Entry", "2026-10-03 · Groceries"],
    ["payee differing from the title", { payee: "Spar" }, "Weekly shop", "2024-05-02 · Groceries · Spar"],
    ["payee equal to the title is left out", { payee: "Spar" }, "Spar", "2024-05-02 · Groceries"],
    [
      "account last",
      { account: "Checking", payee: "Spar" },
      "Shop",
      "2024-05-02 · Groceries · Spar · Checking",
    ],
    [
      "split categories joined by +",
      {
        amount: "50.00",
        splits: JSON.stringify([
          { amount: "30.00", category: "Groceries" },
          { amount: "20.00", category: "Home" },
        ]),
      },
      "Market",
      "2024-05-02 · Groceries + Home",
    ],
  ])("%s", (_name, details, title, line) => expect(rowLine(rowOf(details, title))).toBe(line));

  it.each<[Partial<MoneyDetails>, string]>([
    [{ entryType: "Expense", amount: "12.50" }, `\u2212${eur("12.50")}`],
    [{ entryType: "Income", amount: "12.50" }, `+${eur("12.50")}`],
    [{ entryType: "Budget", amount: "12.50" }, eur("12.50")],
  ])("signed amount of %o", (details, text) => expect(rowAmountText(rowOf(details))).toBe(text));

  it("an untitled row shows its category, and the amount button names both", () => {
    const row = rowOf({ category: "Rent", amount: "700.00" }, "");
    expect(rowTitle(row)).toBe("Rent");
    expect(rowAmountLabel(row)).toBe(`Open Rent, \u2212${eur("700.00")}`);
  });
});
