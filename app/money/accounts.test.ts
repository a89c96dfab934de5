import { describe, expect, it } from "vitest";
import {
  accountBalance,
  accountRows,
  checkFinanceIntegrity,
  combinedValuation,
  financeRows,
  pairedTransfer,
} from "./accounts";
import type { AccountRow } from "./accounts";
import type { AccountData } from "./finance-records";
import { transactionRows } from "./transactions";
import { finance, stateOf, txn } from "./test-support";
import type { VaultRecord } from "../store/types";

const checkingData = {
  kind: "account",
  name: "Checking",
  currency: "EUR",
  date: "2024-03-01",
  opening: "-250.00",
} as const;
const checking = finance(checkingData, { id: "note:checking" });
const usd = finance(
  { kind: "account", name: "Brokerage", currency: "USD", date: "2024-03-01", opening: "0.00" },
  { id: "note:usd" },
);
const usdChecking = finance(
  { kind: "account", name: "checking", currency: "USD", date: "2024-01-01", opening: "0" },
  { id: "note:usdchk" },
);

function setup(records: VaultRecord[]) {
  const state = stateOf([checking, usd, usdChecking, ...records]);
  const fin = financeRows(state.recs.values());
  return { rows: transactionRows(state), fin, accounts: accountRows(fin) };
}

function balanceOf(id: string, through: string, records: VaultRecord[] = []): number {
  const { rows, fin, accounts } = setup(records);
  const account = accounts.find((a) => a.record.id === id) as AccountRow;
  return accountBalance(account.data, id, rows, fin, through);
}

describe("accountBalance", () => {
  it.each([
    ["2024-02-29", 0],
    ["2024-03-01", -25_000],
  ])("an account opened 2024-03-01 at -250.00, through %s, is %i", (through, cents) => {
    expect(balanceOf("note:checking", through)).toBe(cents);
  });

  it("counts income and expenses of the account by trimmed name and currency", () => {
    const records = [
      txn({ amount: "40.00", account: "  Checking ", date: "2024-03-02" }),
      txn({ amount: "5.00", account: "CHECKING", date: "2024-03-03", entryType: "Income" }),
      txn({ amount: "99.00", account: "Checking", date: "2024-03-02", entryType: "Budget" }),
      txn({ amount: "7.00", account: "Checking", date: "2024-02-28" }),
      txn({ amount: "8.00", account: "Checking", date: "2024-03-09" }),
      txn({ amount: "1.00", account: "Savings", date: "2024-03-02" }),
    ];
    expect(balanceOf("note:checking", "2024-03-05", records)).toBe(-25_000 - 4000 + 500);
    // The same expense is not booked on the USD account of the same name.
    expect(balanceOf("note:usdchk", "2024-03-05", records)).toBe(0);
  });

  it("moves transfers in their own currencies and adds checkpoint adjustments", () => {
    const records = [
      finance({
        kind: "transfer",
        from: "note:checking",
        to: "note:usd",
        date: "2024-03-04",
        sent: "100.00",
        received: "108.25",
        memo: "",
      }),
      finance({
        kind: "transfer",
        from: "note:checking",
        to: "note:usd",
        date: "2024-03-10",
        sent: "1.00",
        received: "1.00",
        memo: "",
      }),
      finance(
        {
          kind: "transfer",
          from: "note:checking",
          to: "note:usd",
          date: "2024-03-04",
          sent: "50.00",
          received: "50.00",
          memo: "",
        },
        { archived: "2024-03-05T00:00:00" },
      ),
      finance({
        kind: "reconciliation",
        account: "note:checking",
        date: "2024-03-05",
        observed: "0",
        adjustment: "-15.00",
        fingerprint: "f".repeat(40),
      }),
    ];
    expect(balanceOf("note:checking", "2024-03-04", records)).toBe(-25_000 - 10_000);
    expect(balanceOf("note:checking", "2024-03-05", records)).toBe(-25_000 - 10_000 - 1500);
    expect(balanceOf("note:usd", "2024-03-05", records)).toBe(10_825);
  });

  it("includes every day of a month when read through day 31 as text", () => {
    const records = [txn({ amount: "1.00", account: "Checking", date: "2024-02-29" })];
    const account = { ...checkingData, date: "2024-01-01", opening: "0" } as AccountData;
    const { rows, fin } = setup(records);
    expect(accountBalance(account, "note:checking", rows, fin, "2024-02-31")).toBe(-100);
  });

  it("refuses a balance outside the safe range", () => {
    const huge = { ...checkingData, opening: "999999999.99" } as AccountData;
    const rows = Array.from({ length: 91_000 }, () => ({
      record: checking,
      details: {
        entryType: "Income",
        date: "2024-03-02",
        amount: "999999999.99",
        currency: "EUR",
        category: "x",
        account: "Checking",
        payee: "",
        tags: "",
      },
      memo: "",
    })) as never;
    expect(() => accountBalance(huge, "note:checking", rows, [], "2024-03-02")).toThrow(
      "Balance exceeds the supported range",
    );
  });
});

describe("combinedValuation", () => {
  const format = (cents: number, currency: string) => `${(cents / 100).toFixed(2)} ${currency}`;

  it("converts with the direct rate and totals", () => {
    const { rows, fin, accounts } = setup([
      finance({ kind: "rate", from: "USD", to: "EUR", rate: "0.5", date: "2024-03-01" }),
      txn({ amount: "1.01", account: "Brokerage", currency: "USD", entryType: "Income", date: "2024-03-02" }),
    ]);
    const eurOnly = accounts.filter((a) => a.record.id !== "note:usdchk");
    const v = combinedValuation(eurOnly, rows, fin, "2024-03-05", "EUR", format);
    expect(v.lines.map((l) => l.text)).toEqual([
      "Checking: -250.00 EUR",
      "Brokerage: 0.51 EUR \u00b7 rate 0.5 dated 2024-03-01",
    ]);
    expect(v.total).toBe(-25_000 + 51);
    expect(v.totalText).toBe("Total -249.49 EUR");
  });

  it("does not use the reverse pair, and shows no total with a missing rate", () => {
    const { rows, fin, accounts } = setup([
      finance({ kind: "rate", from: "EUR", to: "USD", rate: "1.1", date: "2024-03-01" }),
    ]);
    const v = combinedValuation(accounts, rows, fin, "2024-03-05", "EUR", format);
    expect(v.lines[1]?.text).toBe("Brokerage: Missing USD \u2192 EUR rate");
    expect(v.total).toBeNull();
    expect(v.totalText).toBeNull();
  });

  it("shows an out-of-range conversion in place of the value", () => {
    const big = finance(
      { kind: "account", name: "Big", currency: "USD", date: "2024-01-01", opening: "999999999.99" },
      { id: "note:big" },
    );
    const state = stateOf([
      big,
      finance({ kind: "rate", from: "USD", to: "EUR", rate: "99999.999999", date: "2024-01-01" }),
    ]);
    const fin = financeRows(state.recs.values());
    const v = combinedValuation(accountRows(fin), transactionRows(state), fin, "2024-03-05", "EUR", format);
    expect(v.lines[0]?.text).toBe("Big: Value exceeds the supported range");
    expect(v.total).toBeNull();
  });

  it("has no total without accounts", () => {
    expect(combinedValuation([], [], [], "2024-03-05").total).toBeNull();
  });
});

describe("checkFinanceIntegrity", () => {
  const acct = (id: string, name: string, currency = "EUR", archived: string | null = null) =>
    finance({ kind: "account", name, currency, date: "2024-03-01", opening: "0" }, { id, archived });
  const move = (fields: Record<string, string>, archived: string | null = null) =>
    finance(
      {
        kind: "transfer",
        from: "note:a",
        to: "note:b",
        date: "2024-03-02",
        sent: "10.00",
        received: "10.00",
        memo: "",
        ...fields,
      },
      { archived },
    );
  const check = (id: string, date = "2024-03-02", archived: string | null = null) =>
    finance(
      {
        kind: "reconciliation",
        account: id,
        date,
        observed: "0",
        adjustment: "0.00",
        fingerprint: "a".repeat(40),
      },
      { archived },
    );
  const rate = (from: string, to: string, archived: string | null = null) =>
    finance({ kind: "rate", from, to, rate: "1.1", date: "2024-03-01" }, { archived });
  const policy = (category: string, currency = "EUR") =>
    finance({ kind: "rollover", category, currency, start: "2024-01", enabled: true });
  const base = [acct("note:a", "Checking"), acct("note:b", "Savings")];

  it.each<[string, VaultRecord[], string]>([
    ["two rates for one pair", [rate("USD", "EUR"), rate("USD", "EUR")], "Duplicate finance settings"],
    [
      "two policies for one category key",
      [policy("Groceries"), policy(" groceries ")],
      "Duplicate finance settings",
    ],
    ["two accounts of one identity", [acct("note:c", " checking ")], "Duplicate account identity"],
    [
      "an archived account",
      [acct("note:c", "Old", "EUR", "2024-04-01T00:00:00")],
      "Accounts and reconciliation history must remain active",
    ],
    [
      "an archived checkpoint",
      [check("note:a", "2024-03-02", "2024-04-01T00:00:00")],
      "Accounts and reconciliation history must remain active",
    ],
    ["a transfer to a missing account", [move({ to: "note:zzz" })], "Invalid transfer account or amounts"],
    [
      "a transfer before an opening day",
      [move({ date: "2024-02-29" })],
      "Invalid transfer account or amounts",
    ],
    ["unequal same-currency amounts", [move({ received: "10.01" })], "Invalid transfer account or amounts"],
    ["a checkpoint of a missing account", [check("note:zzz")], "Invalid reconciliation account"],
    [
      "a checkpoint before the opening day",
      [check("note:a", "2024-02-01")],
      "Invalid reconciliation account",
    ],
  ])("refuses %s", (_name, extra, message) => {
    expect(() => checkFinanceIntegrity([...base, ...extra])).toThrow(message);
  });

  // Several broken rules at once: the earlier rule's message wins, whatever the record order.
  it.each<[string, VaultRecord[], string]>([
    [
      "an archived account after a duplicate rate",
      [acct("note:c", "Old", "EUR", "2024-04-01T00:00:00"), rate("USD", "EUR"), rate("USD", "EUR")],
      "Duplicate finance settings",
    ],
    [
      "an archived checkpoint after a duplicate identity",
      [check("note:a", "2024-03-02", "2024-04-01T00:00:00"), acct("note:c", "savings")],
      "Duplicate account identity",
    ],
    [
      "a broken transfer after an archived account",
      [move({ to: "note:zzz" }), acct("note:c", "Old", "EUR", "2024-04-01T00:00:00")],
      "Accounts and reconciliation history must remain active",
    ],
    [
      "a broken checkpoint listed before a broken transfer",
      [check("note:zzz"), move({ to: "note:zzz" })],
      "Invalid transfer account or amounts",
    ],
  ])("checks in order: %s", (_name, extra, message) => {
    expect(() => checkFinanceIntegrity([...base, ...extra])).toThrow(message);
  });

  it.each<[string, VaultRecord[]]>([
    [
      "a sound ledger",
      [
        move({}),
        check("note:a"),
        rate("USD", "EUR"),
        rate("EUR", "USD"),
        policy("Groceries"),
        policy("Groceries", "USD"),
      ],
    ],
    ["the same name in two currencies", [acct("note:c", "Checking", "GBP")]],
    ["an archived duplicate rate", [rate("USD", "EUR"), rate("USD", "EUR", "2024-04-01T00:00:00")]],
    ["an archived broken transfer", [move({ to: "note:zzz" }, "2024-04-01T00:00:00")]],
    [
      "a cross-currency transfer with different amounts",
      [acct("note:c", "Dollars", "USD"), move({ to: "note:c", received: "10.83" })],
    ],
  ])("accepts %s", (_name, extra) => {
    expect(() => checkFinanceIntegrity([...base, ...extra])).not.toThrow();
  });
});

describe("pairedTransfer", () => {
  const expense = txn(
    { entryType: "Expense", account: "checking", amount: "100.00", date: "2024-03-04" },
    { id: "note:x" },
  );
  const income = txn(
    { entryType: "Income", account: "Brokerage", currency: "USD", amount: "108.25", date: "2024-03-04" },
    { id: "note:y" },
  );

  it("builds a transfer that keeps both amounts", () => {
    const { rows, accounts } = setup([expense, income]);
    const byId = (id: string) => rows.find((r) => r.record.id === id)!;
    const { data } = pairedTransfer(byId("note:x"), byId("note:y"), accounts);
    expect(data).toEqual({
      kind: "transfer",
      from: "note:checking",
      to: "note:usd",
      date: "2024-03-04",
      sent: "100.00",
      received: "108.25",
      memo: "Paired originals note:x and note:y; retained in Archive",
    });
  });

  it.each<[string, Record<string, string>, Record<string, string>, string]>([
    [
      "two expenses",
      {},
      { entryType: "Expense" },
      "Choose unchanged outgoing/incoming transactions on the same date.",
    ],
    [
      "different days",
      {},
      { date: "2024-03-05" },
      "Choose unchanged outgoing/incoming transactions on the same date.",
    ],
    ["an unknown account", { account: "Nowhere" }, {}, "Assign two distinct existing accounts first"],
    [
      "one account twice",
      {},
      { account: "Checking", currency: "EUR" },
      "Assign two distinct existing accounts first",
    ],
  ])("refuses %s", (_name, e, i, message) => {
    const ex = txn({ entryType: "Expense", account: "checking", amount: "100.00", date: "2024-03-04", ...e });
    const inc = txn({
      entryType: "Income",
      account: "Brokerage",
      currency: "USD",
      amount: "108.25",
      date: "2024-03-04",
      ...i,
    });
    const { rows, accounts } = setup([ex, inc]);
    const rowOf = (r: VaultRecord) => rows.find((row) => row.record === r)!;
    expect(() => pairedTransfer(rowOf(ex), rowOf(inc), accounts)).toThrow(message);
  });
});
