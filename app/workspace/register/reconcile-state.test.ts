import { afterEach, describe, expect, it } from "vitest";
import { setDisplayLocale } from "../../money/amounts";
import type { AccountRow } from "../../money/accounts";
import { accountRegister } from "../../money/register";
import { financeRow, txnRow } from "../../money/test-support";
import { reconcileFigures } from "./reconcile-state";

const bank = financeRow("note:bank", {
  kind: "account",
  name: "Bank",
  currency: "EUR",
  date: "2024-05-01",
  opening: "100.00",
}) as AccountRow;
const tick = (row: ReturnType<typeof txnRow>) => ({
  ...row,
  record: {
    ...row.record,
    body: {
      ...row.record.body!,
      properties: [
        ...(row.record.body!.properties ?? []),
        { id: "orlo-cleared", name: "Cleared", type: "text" as const, value: '["note:bank"]' },
      ],
    },
  },
});
const register = accountRegister(
  bank,
  [
    tick(txnRow({ date: "2024-05-02", amount: "30.00", account: "Bank" })),
    txnRow({ date: "2024-05-04", amount: "5.00", account: "Bank" }),
  ],
  [],
);
const figures = (day: string, statement: string) =>
  reconcileFigures(register, day, statement, "EUR", "2024-05-10", "2024-05-01");

describe("the reconcile panel's figures", () => {
  it.each([
    ["a matching statement", "2024-05-03", "70.00", 0, null],
    ["a comma as the decimal point", "2024-05-03", "70,50", 50, null],
    ["a difference", "2024-05-03", "60", -1000, null],
    ["no statement balance", "2024-05-03", "", null, "Enter the statement's closing balance."],
    ["an unreadable balance", "2024-05-03", "1.234,50", null, "Enter the statement's closing balance."],
    [
      "an uncleared entry through the day",
      "2024-05-04",
      "65.00",
      -500,
      "1 entry dated on or before 2024-05-04 is not cleared. Tick it or choose an earlier statement date.",
    ],
    [
      "a day after today",
      "2024-05-11",
      "70",
      0,
      "Choose a statement date between the opening day and today.",
    ],
    [
      "a day before the opening",
      "2024-04-30",
      "100",
      0,
      "Choose a statement date between the opening day and today.",
    ],
  ])("%s", (_, day, statement, difference, blocker) => {
    const shown = figures(day, statement);
    expect(shown.difference).toBe(difference);
    expect(shown.blocker).toBe(blocker);
  });
});

describe("the reconcile panel's days", () => {
  afterEach(() => setDisplayLocale(undefined));

  it("names the statement day in the chosen region", () => {
    setDisplayLocale("de-DE");
    expect(figures("2024-05-04", "65.00").blocker).toBe(
      "1 entry dated on or before 04.05.2024 is not cleared. Tick it or choose an earlier statement date.",
    );
  });
});
