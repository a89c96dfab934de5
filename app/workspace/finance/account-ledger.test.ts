import { describe, expect, it } from "vitest";
import type { TransactionRow } from "../../money/transactions";
import { ownRows } from "./account-ledger";

const row = (id: string, account: string, currency = "EUR", entryType = "Expense") =>
  ({ record: { id }, details: { account, currency, entryType } }) as unknown as TransactionRow;

describe("ownRows", () => {
  const rows = [
    row("a", "Checking"),
    row("b", "  checking "),
    row("c", "Checking", "USD"),
    row("d", "Checking", "EUR", "Budget"),
    row("e", ""),
    row("f", "Savings", "EUR", "Income"),
  ];
  it.each([
    ["Checking", "EUR", ["a", "b"]],
    ["CHECKING", "EUR", ["a", "b"]],
    ["Checking", "USD", ["c"]],
    ["Savings", "EUR", ["f"]],
    ["Cash", "EUR", []],
  ])("%s in %s: same currency and name (trimmed, any case), budgets left out", (name, currency, ids) => {
    expect(ownRows(rows, { name, currency: currency as "EUR" }).map((r) => r.record.id)).toEqual(ids);
  });
});
