import { describe, expect, it } from "vitest";
import type { AccountRow, FinanceRow } from "./accounts";
import type { AccountData } from "./finance-records";
import {
  NO_REGISTER_FILTER,
  accountRegister,
  clearedThrough,
  filterRegister,
  unclearedThrough,
  type RegisterEntry,
} from "./register";
import { financeRow, txnRow } from "./test-support";

const account = (fields: Partial<AccountData> = {}, id = "note:bank"): AccountRow =>
  financeRow(id, {
    kind: "account",
    name: "Bank",
    currency: "EUR",
    date: "2024-05-01",
    opening: "100.00",
    ...fields,
  }) as AccountRow;

const cleared = (...ids: string[]) => ({ "orlo-cleared": ids });
const withProps = (row: ReturnType<typeof txnRow>, props: Record<string, unknown>) => {
  const extra = Object.entries(props).map(([id, value]) => ({
    id,
    name: id,
    type: "text" as const,
    value: JSON.stringify(value),
  }));
  const record = {
    ...row.record,
    body: { ...row.record.body!, properties: [...(row.record.body!.properties ?? []), ...extra] },
  };
  return { ...row, record };
};

const summary = (entries: readonly RegisterEntry[]) =>
  entries.map((e) => `${e.date} ${e.kind} ${e.amount} → ${e.balance}${e.cleared ? " ✓" : ""}`);

describe("an account's register", () => {
  const bank = account();
  const rows = [
    txnRow({ date: "2024-05-03", amount: "30.00", account: " bank " }, { id: "note:shop" }),
    withProps(
      txnRow(
        { date: "2024-05-02", amount: "1000.00", entryType: "Income", account: "Bank" },
        { id: "note:pay" },
      ),
      cleared("note:bank"),
    ),
    // Left out: a budget, another currency, another account, before the opening day.
    txnRow({ date: "2024-05-04", amount: "5.00", entryType: "Budget", account: "Bank" }),
    txnRow({ date: "2024-05-04", amount: "5.00", currency: "USD", account: "Bank" }),
    txnRow({ date: "2024-05-04", amount: "5.00", account: "Cash" }),
    txnRow({ date: "2024-04-30", amount: "5.00", account: "Bank" }),
    // Ticked on another account only: not cleared here.
    withProps(
      txnRow({ date: "2024-05-03", amount: "0.10", account: "Bank" }, { id: "note:coffee" }),
      cleared("note:cash"),
    ),
  ];
  const finance = [
    financeRow("note:move", {
      kind: "transfer",
      from: "note:bank",
      to: "note:usd",
      date: "2024-05-03",
      sent: "200.00",
      received: "216.50",
      memo: "",
    }),
    financeRow("note:in", {
      kind: "transfer",
      from: "note:usd",
      to: "note:bank",
      date: "2024-05-05",
      sent: "10.80",
      received: "10.00",
      memo: "",
    }),
    financeRow("note:check", {
      kind: "reconciliation",
      account: "note:bank",
      date: "2024-05-03",
      observed: "869.80",
      adjustment: "-0.10",
      fingerprint: "0".repeat(40),
    }),
    // Left out: a checkpoint whose statement matched, which adjusted nothing.
    financeRow("note:matched", {
      kind: "reconciliation",
      account: "note:bank",
      date: "2024-05-05",
      observed: "879.80",
      adjustment: "0.00",
      fingerprint: "0".repeat(40),
    }),
  ].map((row) => ({
    ...row,
    record: { ...row.record, title: row.data.kind === "transfer" ? "Account transfer" : "Reconciliation" },
  })) as FinanceRow[];

  it("runs the balance from the opening balance, oldest first, and lists newest first", () => {
    const reg = accountRegister(bank, rows, finance);
    expect(summary(reg.entries)).toEqual([
      "2024-05-05 transfer 1000 → 87980",
      "2024-05-03 adjustment -10 → 86980 ✓",
      "2024-05-03 transfer -20000 → 86990",
      "2024-05-03 transaction -3000 → 106990",
      "2024-05-03 transaction -10 → 109990",
      "2024-05-02 transaction 100000 → 110000 ✓",
    ]);
    expect(reg.opening).toBe(10000);
    expect(reg.balance).toBe(87980);
    // Opening, the cleared salary and the adjustment.
    expect(reg.cleared).toBe(10000 + 100000 - 10);
    expect(reg.entries.find((e) => e.kind === "transfer")?.other).toBe("note:usd");
  });

  it("counts minor units in the account's own currency digits", () => {
    const yen = account({ currency: "JPY", opening: "1000" }, "note:yen");
    const reg = accountRegister(
      yen,
      [txnRow({ date: "2024-05-02", amount: "250", currency: "JPY", account: "Bank" })],
      [],
    );
    expect(reg.balance).toBe(750);
  });

  it("sums cleared entries through a statement day and counts the uncleared ones there", () => {
    const reg = accountRegister(bank, rows, finance);
    expect(clearedThrough(reg, "2024-05-02")).toBe(110000);
    expect(clearedThrough(reg, "2024-05-03")).toBe(109990);
    expect(unclearedThrough(reg.entries, "2024-05-02")).toBe(0);
    expect(unclearedThrough(reg.entries, "2024-05-03")).toBe(3);
  });

  it.each([
    ["no filter", NO_REGISTER_FILTER, 6],
    ["the cleared ones", { ...NO_REGISTER_FILTER, cleared: "cleared" as const }, 2],
    ["the uncleared ones", { ...NO_REGISTER_FILTER, cleared: "uncleared" as const }, 4],
    // Transfers and adjustments carry no category.
    ["a category", { ...NO_REGISTER_FILTER, category: "other" }, 3],
    ["a search for a transfer's title", { ...NO_REGISTER_FILTER, query: "transfer" }, 2],
  ])("filters to %s", (_, filter, count) => {
    const reg = accountRegister(bank, rows, finance);
    expect(filterRegister(reg.entries, filter)).toHaveLength(count);
  });
});
