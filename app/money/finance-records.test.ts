import { describe, expect, it } from "vitest";
import { financeTitle, validateFinanceRecord } from "./finance-records";
import type { FinanceData } from "./finance-records";

const account = {
  kind: "account",
  name: "Checking",
  currency: "EUR",
  date: "2024-03-01",
  opening: "-250.00",
};
const transfer = {
  kind: "transfer",
  from: "note:a",
  to: "note:b",
  date: "2024-03-05",
  sent: "100.00",
  received: "108.25",
  memo: "",
};
const reconciliation = {
  kind: "reconciliation",
  account: "note:a",
  date: "2024-03-05",
  observed: "12.00",
  adjustment: "-15.00",
  fingerprint: "a".repeat(40),
};
const rollover = {
  kind: "rollover",
  category: "Groceries",
  currency: "EUR",
  start: "2024-01",
  enabled: true,
};
const rule = {
  kind: "rule",
  payee: "Coffee",
  match: "Contains",
  direction: "Expense",
  currency: "EUR",
  category: "Dining out",
  tags: "",
  enabled: false,
};
const rate = { kind: "rate", from: "USD", to: "EUR", rate: "0.923456", date: "2024-03-01" };

function messageOf(value: unknown): string {
  try {
    validateFinanceRecord(value);
    return "passed";
  } catch (error) {
    return (error as Error).message;
  }
}

describe("validateFinanceRecord", () => {
  it.each([account, transfer, reconciliation, rollover, rule, rate])("accepts a valid $kind", (data) => {
    expect(validateFinanceRecord(data)).toEqual(data);
  });

  it.each<[string, unknown, string]>([
    ["null", null, "Invalid finance record"],
    ["an array", [account], "Invalid finance record"],
    ["an unknown kind", { ...account, kind: "loan" }, "Invalid finance fields"],
    ["an extra key", { ...account, note: "" }, "Invalid finance fields"],
    [
      "a missing key",
      { kind: "account", name: "x", currency: "EUR", date: "2024-01-01" },
      "Invalid finance fields",
    ],
    [
      "a long text before the date",
      { ...account, name: "x".repeat(301), date: "bad" },
      "Finance fields must be at most 300 characters",
    ],
    ["an unreal date", { ...account, date: "2023-02-29" }, "Enter a valid date"],
    ["a numeric date", { ...rate, date: 20240301 }, "Enter a valid date"],
    // account
    ["a blank account name", { ...account, name: "  " }, "Complete all required fields"],
    ["an account currency", { ...account, currency: "eur" }, "Choose EUR, USD or GBP"],
    ["a numeric opening balance", { ...account, opening: -250 }, "Invalid balance"],
    [
      "a malformed opening balance",
      { ...account, opening: "--1" },
      "Enter a positive amount with up to two decimal places",
    ],
    // transfer
    ["a transfer without a source", { ...transfer, from: "" }, "Complete all required fields"],
    ["a transfer to itself", { ...transfer, to: "note:a" }, "Choose two different accounts"],
    [
      "a malformed sent amount",
      { ...transfer, sent: "1,00" },
      "Enter a positive amount with up to two decimal places",
    ],
    [
      "a zero received amount",
      { ...transfer, received: "0.00" },
      "Transfer amounts must be greater than zero",
    ],
    ["a numeric memo", { ...transfer, memo: 3 }, "Invalid transfer memo"],
    // reconciliation
    ["a blank checkpoint account", { ...reconciliation, account: " " }, "Complete all required fields"],
    [
      "a malformed observed balance",
      { ...reconciliation, observed: "1.234,50" },
      "Enter a positive amount with up to two decimal places",
    ],
    [
      "an upper-case fingerprint",
      { ...reconciliation, fingerprint: "A".repeat(40) },
      "Invalid balance review",
    ],
    ["a short fingerprint", { ...reconciliation, fingerprint: "a".repeat(39) }, "Invalid balance review"],
    // rollover
    ["a blank policy category", { ...rollover, category: "" }, "Complete all required fields"],
    ["a policy currency", { ...rollover, currency: "chf" }, "Choose EUR, USD or GBP"],
    ["a thirteenth month", { ...rollover, start: "2024-13" }, "Invalid rollover policy"],
    ["a text enabled flag", { ...rollover, enabled: "true" }, "Invalid rollover policy"],
    // rule
    ["a blank rule payee", { ...rule, payee: " " }, "Complete all required fields"],
    ["a blank rule category", { ...rule, category: "" }, "Complete all required fields"],
    ["a rule currency", { ...rule, currency: "" }, "Choose EUR, USD or GBP"],
    ["a bad match", { ...rule, match: "exact" }, "Invalid category rule"],
    ["a budget direction", { ...rule, direction: "Budget" }, "Invalid category rule"],
    ["numeric tags", { ...rule, tags: 1 }, "Invalid category rule"],
    // rate
    ["a rate currency", { ...rate, to: "XYZ" }, "Choose EUR, USD or GBP"],
    [
      "seven decimals",
      { ...rate, rate: "1.2345678" },
      "Enter a positive exchange rate with at most six decimals",
    ],
    ["EUR to EUR", { ...rate, from: "EUR" }, "Enter a positive exchange rate with at most six decimals"],
    [
      "a zero rate",
      { ...rate, rate: "0.000000" },
      "Enter a positive exchange rate with at most six decimals",
    ],
    ["a comma rate", { ...rate, rate: "1,5" }, "Enter a positive exchange rate with at most six decimals"],
  ])("rejects %s", (_name, value, message) => {
    expect(messageOf(value)).toBe(message);
  });
});

describe("financeTitle", () => {
  it.each<[FinanceData, string]>([
    [account as FinanceData, "Checking"],
    [rule as FinanceData, "Rule: Coffee"],
    [rollover as FinanceData, "Rollover: Groceries"],
    [rate as FinanceData, "USD \u2192 EUR"],
    [transfer as FinanceData, "Account transfer"],
    [reconciliation as FinanceData, "Reconciliation"],
  ])("titles a %s", (data, title) => {
    expect(financeTitle(data)).toBe(title);
  });
});
