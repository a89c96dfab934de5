import { describe, expect, it } from "vitest";
import type { AccountRow } from "../../money/accounts";
import { financeRecord } from "../../money/test-support";
import { amountTicks, chartPoints, dateTicks, polylinePoints } from "./forecast-chart";
import {
  editorHeading,
  financeButtonsDisabled,
  newFinanceDraft,
  preparedDraft,
  saveDisabled,
  saveLabel,
} from "./finance-drafts";
import { planButtonsDisabled, planState, planSummary, scheduleToSave } from "./recurring-rules";

const TODAY = "2026-03-10";
const account = (id: string, name: string): AccountRow => ({
  record: financeRecord(id, { kind: "account", name, currency: "EUR", date: "2026-01-01", opening: "0.00" }),
  data: { kind: "account", name, currency: "EUR", date: "2026-01-01", opening: "0.00" },
});
const two = [account("note:a", "Bank"), account("note:b", "Cash")];

describe("new finance drafts", () => {
  it.each([
    ["account", two, { name: "", currency: "EUR", date: TODAY, opening: "0.00" }],
    ["transfer", two, { from: "note:a", to: "note:b", date: TODAY, sent: "", received: "", memo: "" }],
    ["transfer", two.slice(0, 1), { from: "note:a", to: "" }],
    ["transfer", [], { from: "", to: "" }],
    [
      "reconciliation",
      two,
      { account: "note:a", date: TODAY, observed: "", adjustment: "0.00", fingerprint: "" },
    ],
    [
      "rule",
      [],
      {
        payee: "",
        match: "Exact",
        direction: "Expense",
        currency: "EUR",
        category: "",
        tags: "",
        enabled: true,
      },
    ],
    ["rate", [], { from: "USD", to: "EUR", date: TODAY, rate: "" }],
  ] as const)("%s with %# accounts", (kind, accounts, expected) => {
    expect(newFinanceDraft(kind, accounts, TODAY)).toMatchObject({ kind, ...expected });
  });

  it("prepares every amount field and leaves other text alone", () => {
    const draft = {
      ...newFinanceDraft("transfer", two, TODAY),
      sent: " 12,5 ",
      received: "1,234,5",
      memo: " a,b ",
    };
    expect(preparedDraft(draft)).toMatchObject({ sent: "12.5", received: "1.234,5", memo: " a,b " });
    expect(preparedDraft({ ...newFinanceDraft("rate", [], TODAY), rate: " 1,08 " }).rate).toBe("1.08");
  });

  it.each([
    ["account", false, "Add an account", "Save"],
    ["account", true, "Edit account", "Save"],
    ["transfer", true, "Edit transfer", "Save"],
    ["reconciliation", false, "Reconcile a statement", "Save reconciliation"],
    ["rate", true, "Edit exchange rate", "Save"],
    ["rule", false, "Category rule", "Save"],
    ["rule", true, "Edit category rule", "Save"],
  ] as const)("%s heading (editing %s) and save label", (kind, editing, heading, label) => {
    expect(editorHeading(kind, editing)).toBe(heading);
    expect(saveLabel(kind)).toBe(label);
  });
});

describe("disabled buttons", () => {
  it.each([
    [false, false, 2, { edit: false, addAccount: false, transfer: false, reconcile: false }],
    [false, false, 1, { transfer: true, reconcile: false }],
    [false, false, 0, { transfer: true, reconcile: true, addAccount: false }],
    [
      true,
      false,
      3,
      { edit: true, addAccount: true, transfer: true, reconcile: true, addRate: true, addRule: true },
    ],
    [false, true, 3, { edit: true, addAccount: true }],
  ])("editor open %s, busy %s, %i accounts", (open, busy, count, expected) => {
    expect(financeButtonsDisabled(open, busy, count)).toMatchObject(expected);
  });

  it.each([
    ["reconciliation", false, false, true],
    ["reconciliation", false, true, false],
    ["reconciliation", true, true, true],
    ["account", false, false, false],
    ["account", true, false, true],
  ] as const)("save of %s (busy %s, compared %s) disabled: %s", (kind, busy, compared, disabled) => {
    expect(saveDisabled(kind, busy, compared)).toBe(disabled);
  });

  it.each([
    [
      "due today",
      { next: TODAY, paused: false },
      false,
      false,
      { record: false, skip: false, pause: false, edit: false },
    ],
    ["next tomorrow", { next: "2026-03-11", paused: false }, false, false, { record: true, skip: false }],
    ["overdue", { next: "2026-02-01", paused: false }, false, false, { record: false }],
    [
      "paused and due",
      { next: TODAY, paused: true },
      false,
      false,
      { record: true, skip: true, pause: false, edit: false },
    ],
    [
      "while editing",
      { next: TODAY, paused: false },
      false,
      true,
      { record: true, skip: true, pause: true, edit: true },
    ],
    [
      "while busy",
      { next: TODAY, paused: false },
      true,
      false,
      { record: true, skip: true, pause: true, edit: true },
    ],
  ])("plan %s", (_label, schedule, busy, editing, expected) => {
    expect(planButtonsDisabled(schedule, TODAY, busy, editing)).toMatchObject(expected);
  });
});

describe("plan cards", () => {
  const schedule = {
    version: 1 as const,
    frequency: "Monthly" as const,
    anchor: "2026-01-31",
    next: "2026-03-31",
    paused: false,
  };
  it.each([
    [schedule, "", "Monthly \u00b7 Next 2026-03-31"],
    [{ ...schedule, next: TODAY }, "Bank", "Monthly \u00b7 Due 2026-03-10 \u00b7 Bank"],
    [{ ...schedule, paused: true }, "Bank", "Monthly \u00b7 Paused \u00b7 Bank"],
  ])("state line %#", (s, acct, text) => {
    expect(planState(s, TODAY, acct)).toBe(text);
  });

  it("summary line", () => {
    expect(planSummary({ entryType: "Expense", amount: "800.00", currency: "EUR", category: "Home" })).toBe(
      "Expense \u00b7 800.00 EUR \u00b7 Home",
    );
  });

  it.each([
    ["a new plan starts on its date", null, "Monthly", "2026-04-15", "2026-04-15"],
    ["changing only other fields keeps the anchor", schedule, "Monthly", "2026-03-31", "2026-01-31"],
    ["a new next date starts a new pattern", schedule, "Monthly", "2026-04-30", "2026-04-30"],
    ["a new frequency starts a new pattern", schedule, "Weekly", "2026-03-31", "2026-03-31"],
  ] as const)("%s", (_label, stored, frequency, date, anchor) => {
    expect(scheduleToSave(stored, frequency, date, false)).toMatchObject({ anchor, next: date, frequency });
  });
});

describe("forecast chart", () => {
  it.each([
    [
      "spread over the horizon",
      [
        { date: TODAY, balance: 100 },
        { date: "2026-03-20", balance: -200 },
      ],
      "2026-03-20",
      [
        { x: 0, y: 47.5 },
        { x: 600, y: 145 },
      ],
    ],
    ["overdue events sit at today", [{ date: "2026-03-01", balance: 0 }], "2026-03-20", [{ x: 0, y: 80 }]],
    ["a horizon of today does not divide by zero", [{ date: TODAY, balance: 0 }], TODAY, [{ x: 0, y: 80 }]],
  ])("%s", (_label, events, horizon, points) => {
    expect(chartPoints(events, TODAY, horizon)).toEqual(points);
  });

  it("formats the polyline", () => {
    expect(
      polylinePoints([
        { x: 0, y: 47.5 },
        { x: 200.123, y: 80 },
      ]),
    ).toBe("0,47.5 200.12,80");
  });

  it.each([
    [
      "balances all above zero: top, half and zero",
      [100000, 275000],
      [
        [15, 275000],
        [47.5, 137500],
        [80, 0],
      ],
    ],
    [
      "a balance below zero: top, zero and bottom",
      [5000, -2000],
      [
        [15, 5000],
        [80, 0],
        [145, -5000],
      ],
    ],
    ["nothing but zero", [0], [[80, 0]]],
  ] as const)("amount axis when %s", (_label, balances, ticks) => {
    const got = amountTicks(balances.map((balance) => ({ balance })));
    expect(got.map((t) => [t.at, t.value])).toEqual(ticks);
  });

  it.each([
    [
      "a 90-day horizon",
      "2026-06-08",
      [
        [0, TODAY],
        [300, "2026-04-24"],
        [600, "2026-06-08"],
      ],
    ],
    [
      "tomorrow",
      "2026-03-11",
      [
        [0, TODAY],
        [600, "2026-03-11"],
      ],
    ],
    ["today", TODAY, [[0, TODAY]]],
  ] as const)("date axis through %s", (_label, horizon, ticks) => {
    expect(dateTicks(TODAY, horizon).map((t) => [t.at, t.day])).toEqual(ticks);
  });
});
