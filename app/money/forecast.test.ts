import { describe, expect, it } from "vitest";
import type { VaultRecord } from "../store/types";
import { financeRows, accountRows } from "./accounts";
import { forecastEvents, forecastHorizon } from "./forecast";
import { rowDetails, financeRecord, noteRecord, txnRow } from "./test-support";
import type { MoneyDetails } from "./money-details";
import type { Schedule } from "./schedules";
import type { TransactionRow } from "./transactions";

const TODAY = "2024-05-10";

function plan(
  id: string,
  s: Partial<Schedule>,
  d: Partial<MoneyDetails> = {},
  title: string | null = id,
): VaultRecord {
  const schedule: Schedule = {
    version: 1,
    frequency: "Weekly",
    anchor: TODAY,
    next: TODAY,
    paused: false,
    ...s,
  };
  return noteRecord(
    id,
    {
      "vanta-product-details": rowDetails({ account: "Checking", date: schedule.next, ...d }),
      "vanta-money-schedule": schedule,
    },
    { title },
  );
}

const checking = financeRecord("note:acc", {
  kind: "account",
  name: " checking",
  currency: "EUR",
  date: "2024-01-01",
  opening: "100.00",
});

function forecast(records: VaultRecord[], rows: TransactionRow[] = [], horizon = "2024-08-08") {
  const finance = financeRows(records);
  return forecastEvents(accountRows(finance), rows, finance, records, TODAY, horizon);
}

const run = (records: VaultRecord[], rows: TransactionRow[] = [], horizon?: string) =>
  forecast([checking, ...records], rows, horizon);

const brief = (events: ReturnType<typeof run>) => events.map((e) => [e.date, e.title, e.change, e.balance]);

describe("forecastHorizon", () => {
  it.each([
    [undefined, "2024-08-08"],
    ["2024-06-01", "2024-06-01"],
    ["2026-05-10", "2025-05-10"],
    ["2024-05-09", TODAY],
    ["2024-02-30", TODAY],
    ["", TODAY],
  ])("typed %s gives %s", (typed, day) => {
    expect(forecastHorizon(typed, TODAY)).toBe(day);
  });
});

describe("forecastEvents", () => {
  it("starts from today's balance and orders later events with running balances", () => {
    const rows = [
      txnRow({ account: "Checking", date: TODAY, amount: "5.00" }), // part of today's balance
      txnRow({ account: "Checking", date: "2024-05-20", amount: "20.00", entryType: "Income" }),
      txnRow({ account: "Checking", date: "2024-05-12", amount: "30.00" }),
      txnRow({ account: "Checking", date: "2024-05-12", amount: "1.00", entryType: "Budget" }),
      txnRow({ account: "Savings", date: "2024-05-12", amount: "1.00" }),
      txnRow({ account: "Checking", date: "2024-05-12", amount: "1.00", currency: "USD" }),
      txnRow({ account: "Checking", date: "2024-09-01", amount: "1.00" }),
    ];
    expect(brief(run([], rows))).toEqual([
      [TODAY, "Current balance", 0, 9500],
      ["2024-05-12", "Dated transaction", -3000, 6500],
      ["2024-05-20", "Dated transaction", 2000, 8500],
    ]);
  });

  it("gives a weekly plan 21 days overdue four events today and twelve later ones", () => {
    const events = run([plan("note:p", { anchor: "2024-04-19", next: "2024-04-19" }, { amount: "1.00" })]);
    const occurrences = events.slice(1);
    expect(occurrences.filter((e) => e.date === TODAY)).toHaveLength(4);
    expect(occurrences.filter((e) => e.date > TODAY)).toHaveLength(12);
    expect(events.at(-1)?.balance).toBe(10000 - 1600);
  });

  it("leaves out paused plans, plans without the account and plans in another currency", () => {
    const records = [
      plan("note:a", { paused: true }),
      plan("note:b", {}, { account: "" }),
      plan("note:c", {}, { currency: "USD" }),
    ];
    expect(run(records)).toHaveLength(1);
  });

  it("titles plans by title or category, and orders same-day events by title then kind", () => {
    const records = [
      plan(
        "note:p1",
        { anchor: "2024-05-12", next: "2024-05-12", frequency: "Monthly" },
        { category: "Rent" },
        "",
      ),
      plan(
        "note:p2",
        { anchor: "2024-05-12", next: "2024-05-12", frequency: "Monthly" },
        {},
        "Dated transaction",
      ),
      financeRecord("note:sav", {
        kind: "account",
        name: "Savings",
        currency: "EUR",
        date: "2024-01-01",
        opening: "0",
      }),
      financeRecord("note:tr", {
        kind: "transfer",
        from: "note:acc",
        to: "note:sav",
        date: "2024-05-12",
        sent: "7",
        received: "7",
        memo: "",
      }),
    ];
    const rows = [txnRow({ account: "checking", date: "2024-05-12", amount: "2.00" })];
    const events = run(records, rows, "2024-05-31").filter((e) => e.account === "note:acc");
    expect(events.map((e) => e.title)).toEqual([
      "Current balance",
      "Dated transaction",
      "Dated transaction",
      "Rent",
      "Scheduled transfer",
    ]);
    expect(events.map((e) => e.change)).toEqual([0, -200, -1000, -1000, -700]);
  });

  it("forecasts transfers for both accounts in their own currencies", () => {
    const records = [
      financeRecord("note:usd", {
        kind: "account",
        name: "Dollars",
        currency: "USD",
        date: "2024-01-01",
        opening: "0",
      }),
      financeRecord("note:tr", {
        kind: "transfer",
        from: "note:acc",
        to: "note:usd",
        date: "2024-06-01",
        sent: "100.00",
        received: "108.25",
        memo: "",
      }),
    ];
    const events = run(records);
    expect(
      events.filter((e) => e.title === "Scheduled transfer").map((e) => [e.account, e.change, e.currency]),
    ).toEqual([
      ["note:acc", -10000, "EUR"],
      ["note:usd", 10825, "USD"],
    ]);
  });

  it("skips occurrences before the opening day", () => {
    const late = financeRecord("note:late", {
      kind: "account",
      name: "Late",
      currency: "EUR",
      date: "2024-05-01",
      opening: "0",
    });
    const p = plan("note:p", { anchor: "2024-04-19", next: "2024-04-19" }, { account: "Late" });
    // 04-19 and 04-26 precede the opening day; 05-03 and 05-10 are due today; 05-17, 05-24, 05-31 follow.
    const events = forecast([late, p], [], "2024-05-31");
    expect(events.slice(1).map((e) => e.date)).toEqual([
      TODAY,
      TODAY,
      "2024-05-17",
      "2024-05-24",
      "2024-05-31",
    ]);
  });

  it("stops a long-overdue plan after 6,000 steps, every one dated today", () => {
    const old = financeRecord("note:old", {
      kind: "account",
      name: "Old",
      currency: "EUR",
      date: "1900-01-01",
      opening: "0",
    });
    const ancient = plan(
      "note:ancient",
      { anchor: "1900-01-01", next: "1900-01-01" },
      { account: "Old", amount: "0.01" },
    );
    const events = forecast([old, ancient], [], "2024-05-31");
    expect(events).toHaveLength(1 + 6000);
    expect(events.every((e) => e.date === TODAY)).toBe(true);
    expect(events.at(-1)?.balance).toBe(-6000);
  });
});
