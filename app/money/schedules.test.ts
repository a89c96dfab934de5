import { describe, expect, it } from "vitest";
import type { VaultRecord } from "../store/types";
import {
  advanceSchedule,
  checkDeviceDay,
  checkScheduleRecord,
  editedSchedule,
  isDue,
  newRecurringDraft,
  newSchedule,
  occurrenceId,
  scheduleRows,
  validateSchedule,
  type Frequency,
  type Schedule,
} from "./schedules";

const sched = (frequency: Frequency, anchor: string, next = anchor, paused = false): Schedule => ({
  version: 1,
  frequency,
  anchor,
  next,
  paused,
});

function steps(s: Schedule, n: number): string[] {
  const out: string[] = [];
  for (let i = 0; i < n; i++) {
    s = advanceSchedule(s);
    out.push(s.next);
  }
  return out;
}

describe("advanceSchedule", () => {
  it.each([
    [
      "monthly from the 31st",
      sched("Monthly", "2024-01-31"),
      ["2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31"],
    ],
    ["monthly in a common year", sched("Monthly", "2023-01-31"), ["2023-02-28", "2023-03-31"]],
    [
      "yearly from 29 February",
      sched("Yearly", "2024-02-29"),
      ["2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"],
    ],
    ["weekly across a year end", sched("Weekly", "2024-12-25"), ["2025-01-01", "2025-01-08"]],
    [
      "monthly across a year end",
      sched("Monthly", "2024-11-30"),
      ["2024-12-30", "2025-01-30", "2025-02-28", "2025-03-30"],
    ],
  ])("%s", (_name, start, expected) => {
    expect(steps(start, expected.length)).toEqual(expected);
  });

  it("lets a plan resumed after three paused months be recorded once per missed month", () => {
    let s = { ...sched("Monthly", "2024-01-31", "2024-02-29"), paused: true };
    const today = "2024-05-15";
    expect(isDue(s, today)).toBe(false);
    s = { ...s, paused: false };
    const recorded: string[] = [];
    while (isDue(s, today)) {
      recorded.push(s.next);
      s = advanceSchedule(s);
    }
    expect(recorded).toEqual(["2024-02-29", "2024-03-31", "2024-04-30"]);
    expect(s.next).toBe("2024-05-31");
  });

  it("keeps the anchor and the paused flag", () => {
    const s = advanceSchedule(sched("Monthly", "2024-01-31", "2024-02-29", true));
    expect(s).toEqual(sched("Monthly", "2024-01-31", "2024-03-31", true));
  });
});

describe("validateSchedule", () => {
  it.each([
    ["weekly whole weeks", sched("Weekly", "2024-03-01", "2024-03-15")],
    ["monthly on the anchor day", sched("Monthly", "2024-01-31", "2024-03-31")],
    ["monthly on a short month's last day", sched("Monthly", "2024-01-31", "2024-04-30")],
    ["yearly 29 February becomes 28", sched("Yearly", "2024-02-29", "2025-02-28")],
  ])("accepts %s", (_name, s) => {
    expect(validateSchedule(s)).toEqual(s);
  });

  it.each([
    ["weekly off by a day", sched("Weekly", "2024-03-01", "2024-03-16")],
    ["monthly not on the anchor day", sched("Monthly", "2024-01-31", "2024-03-30")],
    ["yearly in another month", sched("Yearly", "2024-01-15", "2024-06-15")],
  ])("refuses %s off the pattern", (_name, s) => {
    expect(() => validateSchedule(s)).toThrow("The next date must follow the recurring schedule");
  });

  it.each([
    ["an extra key", { ...sched("Monthly", "2024-01-01"), note: "x" }],
    ["a missing key", { version: 1, frequency: "Monthly", anchor: "2024-01-01", next: "2024-01-01" }],
    ["version 2", { ...sched("Monthly", "2024-01-01"), version: 2 }],
    ["next before anchor", sched("Weekly", "2024-01-08", "2024-01-01")],
    ["an unknown frequency", { ...sched("Monthly", "2024-01-01"), frequency: "Daily" }],
    ["paused as text", { ...sched("Monthly", "2024-01-01"), paused: "false" }],
    ["an unreal day", sched("Monthly", "2023-02-29")],
    ["an array", []],
    ["null", null],
  ])("refuses %s as invalid", (_name, s) => {
    expect(() => validateSchedule(s)).toThrow("Invalid recurring schedule");
  });

  it("writes keys in the stored order", () => {
    const s = validateSchedule({
      paused: false,
      next: "2024-01-01",
      anchor: "2024-01-01",
      frequency: "Weekly",
      version: 1,
    });
    expect(Object.keys(s)).toEqual(["version", "frequency", "anchor", "next", "paused"]);
  });
});

describe("editedSchedule", () => {
  const stored = sched("Monthly", "2024-01-31", "2024-04-30");
  it.each([
    ["unchanged frequency and next keeps the anchor", "Monthly", "2024-04-30", "2024-01-31"],
    ["a changed frequency starts a new pattern", "Weekly", "2024-04-30", "2024-04-30"],
    ["a changed next starts a new pattern", "Monthly", "2024-05-15", "2024-05-15"],
  ] as const)("%s", (_name, frequency, next, anchor) => {
    expect(editedSchedule(stored, frequency, next, false).anchor).toBe(anchor);
  });

  it("starts new schedules on their date", () => {
    expect(newSchedule("Monthly", "2024-05-01")).toEqual(sched("Monthly", "2024-05-01"));
    const draft = newRecurringDraft("2024-05", "2024-05-17");
    expect(draft).toMatchObject({
      frequency: "Monthly",
      paused: false,
      details: { date: "2024-05-17", currency: "EUR", category: "", amount: "" },
    });
    expect(newRecurringDraft("2024-06", "2024-05-17").details.date).toBe("2024-06-01");
  });
});

describe("checkDeviceDay", () => {
  it.each([
    ["no local day uses the clock's day", "2024-05-01T23:30:00", undefined, "2024-05-01"],
    ["a day ahead is accepted", "2024-05-01T23:30:00", "2024-05-02", "2024-05-02"],
    ["a day behind is accepted", "2024-05-01T00:30:00", "2024-04-30", "2024-04-30"],
  ])("%s", (_name, now, local, day) => {
    expect(checkDeviceDay(now, local)).toBe(day);
  });

  it.each([
    ["three days away", "2024-05-01T10:00:00", "2024-05-04"],
    ["two days behind", "2024-05-01T10:00:00", "2024-04-29"],
    ["not a real day", "2024-05-01T10:00:00", "2024-02-30"],
    ["empty text", "2024-05-01T10:00:00", ""],
  ])("refuses %s", (_name, now, local) => {
    expect(() => checkDeviceDay(now, local)).toThrow("Refresh the device date before continuing");
  });
});

describe("occurrenceId", () => {
  it("is stable per schedule and day", () => {
    const a = occurrenceId("note:abc", "2024-05-01");
    expect(a).toMatch(/^note:recurring-[0-9a-f]{40}$/);
    expect(occurrenceId("note:abc", "2024-05-01")).toBe(a);
    expect(occurrenceId("note:abc", "2024-06-01")).not.toBe(a);
    expect(occurrenceId("note:abd", "2024-05-01")).not.toBe(a);
  });
});

function note(
  id: string,
  props: { id: string; value: unknown }[],
  extra: Partial<VaultRecord> = {},
): VaultRecord {
  return {
    id,
    type: "item",
    slug: id.slice(5),
    title: id,
    aliases: [],
    archived: null,
    created: "2024-01-01T00:00:00",
    createdBy: "olin",
    updated: "2024-01-01T00:00:00",
    updatedBy: "olin",
    body: {
      folder: "folder:notes-inbox",
      properties: props.map((p) => ({
        id: p.id,
        name: p.id,
        type: "text" as const,
        value: p.value as string,
      })),
    },
    ...extra,
  };
}

const details = (entryType: string, date: string) =>
  JSON.stringify({
    entryType,
    date,
    amount: "10.00",
    currency: "EUR",
    category: "Rent",
    account: "",
    payee: "",
    tags: "",
  });

function plan(id: string, s: Schedule, extra: Partial<VaultRecord> = {}, folder?: string): VaultRecord {
  const r = note(
    id,
    [
      { id: "vanta-product-details", value: details("Expense", s.next) },
      { id: "vanta-money-schedule", value: JSON.stringify(s) },
    ],
    extra,
  );
  return folder && r.body ? { ...r, body: { ...r.body, folder } } : r;
}

describe("checkScheduleRecord", () => {
  it("accepts a template dated on next and ignores records without a schedule", () => {
    expect(() =>
      checkScheduleRecord(plan("note:a", sched("Monthly", "2024-01-31", "2024-02-29"))),
    ).not.toThrow();
    expect(() => checkScheduleRecord(note("note:b", []))).not.toThrow();
  });

  it.each([
    [
      "a missing details property",
      [{ id: "vanta-money-schedule", value: JSON.stringify(sched("Monthly", "2024-01-01")) }],
      "Missing recurring transaction details",
    ],
    [
      "a template on another day",
      [
        { id: "vanta-product-details", value: details("Expense", "2024-01-02") },
        { id: "vanta-money-schedule", value: JSON.stringify(sched("Monthly", "2024-01-01")) },
      ],
      "Invalid recurring transaction details",
    ],
    [
      "a budget template",
      [
        { id: "vanta-product-details", value: details("Budget", "2024-01-01") },
        { id: "vanta-money-schedule", value: JSON.stringify(sched("Monthly", "2024-01-01")) },
      ],
      "Invalid recurring transaction details",
    ],
    [
      "a schedule that is not JSON",
      [{ id: "vanta-money-schedule", value: "{" }],
      "Invalid recurring schedule",
    ],
    ["a schedule that is not text", [{ id: "vanta-money-schedule", value: 5 }], "Invalid recurring schedule"],
  ])("refuses %s", (_name, props, message) => {
    expect(() => checkScheduleRecord(note("note:x", props))).toThrow(message);
  });
});

describe("scheduleRows", () => {
  it("lists active plans before paused ones, by next day, skipping archived and other folders", () => {
    const recs = [
      plan("note:p1", sched("Monthly", "2024-01-05", "2024-01-05", true)),
      plan("note:a2", sched("Monthly", "2024-03-01")),
      plan("note:a1", sched("Weekly", "2024-02-01")),
      plan("note:gone", sched("Weekly", "2024-01-01"), { archived: "2024-01-02T00:00:00" }),
      plan("note:other", sched("Weekly", "2024-01-01"), {}, "folder:elsewhere"),
      note("note:txn", [{ id: "vanta-product-details", value: details("Expense", "2024-01-01") }]),
    ];
    expect(scheduleRows(recs).map((r) => r.record.id)).toEqual([
      "note:other",
      "note:a1",
      "note:a2",
      "note:p1",
    ]);
    expect(scheduleRows(recs, "folder:notes-inbox").map((r) => r.record.id)).toEqual([
      "note:a1",
      "note:a2",
      "note:p1",
    ]);
    expect(scheduleRows(recs)[1]?.details.amount).toBe("10.00");
  });
});
