import { describe, expect, it } from "vitest";
import type { VaultRecord } from "../store/types";
import { checkVault } from "../store/backend/vault-check";
import { seedVault } from "../store/records/seed";
import { noteRecord, txnRow } from "./test-support";
import {
  checkClearArguments,
  clearRows,
  markedTransactions,
  readReviewMark,
  reviewFingerprint,
  reviewMarkProperty,
  snapshotTransactions,
} from "./review-marks";
import { installScheduleAndMarkChecks } from "./schedule-mark-checks";

function marked(
  row: ReturnType<typeof txnRow>,
  mark: Record<string, unknown> | string,
  type = "text",
): VaultRecord {
  const props = [...(row.record.body?.properties ?? [])];
  props.push({
    id: "orlo-statement-cleared",
    name: "Statement reviewed",
    type: type as "text",
    value: typeof mark === "string" ? mark : JSON.stringify(mark),
  });
  return { ...row.record, body: { ...row.record.body!, properties: props } };
}

describe("review marks", () => {
  const row = txnRow({ amount: "3.50", payee: "Bar" }, { title: "Coffee", memo: "m" });
  const source = reviewFingerprint(row.record, row.memo);

  it("stays current for other properties and goes stale on title, details or memo edits", () => {
    const record = marked(row, JSON.parse(reviewMarkProperty(" May ", "2024-05-31", source).value));
    expect(readReviewMark(record, "m")).toEqual({
      statement: "May",
      date: "2024-05-31",
      source,
      current: true,
    });
    const withOther = {
      ...record,
      body: {
        ...record.body!,
        properties: [...record.body!.properties!, { id: "x", name: "X", type: "text" as const, value: "y" }],
      },
    };
    expect(readReviewMark(withOther, "m")?.current).toBe(true);
    expect(readReviewMark(record, "edited memo")?.current).toBe(false);
    expect(readReviewMark({ ...record, title: "Tea" }, "m")?.current).toBe(false);
    const other = marked(
      txnRow({ amount: "3.51", payee: "Bar" }, { title: "Coffee" }),
      JSON.parse(reviewMarkProperty("May", "2024-05-31", source).value),
    );
    expect(readReviewMark(other, "m")?.current).toBe(false);
  });

  it("reads nothing without a mark or body facet", () => {
    expect(readReviewMark(row.record, "m")).toBeNull();
    expect(readReviewMark({ ...marked(row, "{}"), body: undefined }, "m")).toBeNull();
  });

  const good = { statement: "May", date: "2024-05-31", source: "a".repeat(64) };
  it.each([
    ["text that is not JSON", "{"],
    ["an extra key", { ...good, extra: 1 }],
    ["a missing key", { statement: "May", date: "2024-05-31" }],
    ["a blank reference", { ...good, statement: "  " }],
    ["a long reference", { ...good, statement: "x".repeat(101) }],
    ["an unreal day", { ...good, date: "2024-02-30" }],
    ["an upper-case source", { ...good, source: "A".repeat(40) }],
    ["a 50-character source", { ...good, source: "a".repeat(50) }],
    ["an array", "[]"],
  ])("refuses %s", (_name, mark) => {
    expect(() => readReviewMark(marked(row, mark as Record<string, unknown>), "")).toThrow(
      "Invalid statement review mark",
    );
  });

  it("refuses a mark property of another type", () => {
    expect(() => readReviewMark(marked(row, good, "number"), "")).toThrow("Invalid statement review mark");
  });

  it("lists marked transactions up to the limit", () => {
    const rows = [
      row,
      { ...row, record: marked(row, good) },
      { ...row, record: marked(row, { ...good, statement: "June" }) },
    ];
    expect(markedTransactions(rows).map((m) => m.mark.statement)).toEqual(["May", "June"]);
    expect(markedTransactions(rows, 1)).toHaveLength(1);
  });
});

describe("statement matching choices", () => {
  const a = txnRow({}, { id: "note:a" });
  const b = txnRow({}, { id: "note:b" });
  const snapshot = snapshotTransactions([a, b]);

  it("sends each chosen transaction with what the review saw", () => {
    const rows = clearRows(
      new Map([
        [2, "note:a"],
        [4, "note:b"],
      ]),
      snapshot,
    );
    expect(rows).toEqual([
      { id: "note:a", expected: JSON.stringify(a.record), fingerprint: reviewFingerprint(a.record, "") },
      { id: "note:b", expected: JSON.stringify(b.record), fingerprint: reviewFingerprint(b.record, "") },
    ]);
  });

  it("refuses one transaction chosen for two lines", () => {
    expect(() =>
      clearRows(
        new Map([
          [2, "note:a"],
          [3, "note:a"],
        ]),
        snapshot,
      ),
    ).toThrow("A transaction cannot match more than one statement line");
  });

  it.each([
    ["a blank reference", " ", "2024-05-31", [{ id: "a" }]],
    ["a long reference", "x".repeat(101), "2024-05-31", [{ id: "a" }]],
    ["a bad day", "May", "2024-13-01", [{ id: "a" }]],
    ["no rows", "May", "2024-05-31", []],
    ["repeated ids", "May", "2024-05-31", [{ id: "a" }, { id: "a" }]],
    ["501 rows", "May", "2024-05-31", Array.from({ length: 501 }, (_, i) => ({ id: `n${i}` }))],
  ])("the clear operation refuses %s", (_name, statement, date, rows) => {
    expect(() => checkClearArguments(statement, date, rows)).toThrow(
      "Review 1–500 unique transactions and a statement reference/date",
    );
  });
});

describe("vault checks", () => {
  installScheduleAndMarkChecks();
  const vaultWith = (...records: VaultRecord[]) => {
    const content = seedVault();
    return { ...content, recs: [...content.recs, ...records] };
  };
  const schedule = {
    version: 1,
    frequency: "Monthly",
    anchor: "2024-01-31",
    next: "2024-02-29",
    paused: false,
  };
  const details = {
    entryType: "Expense",
    date: "2024-02-29",
    amount: "9.00",
    currency: "EUR",
    category: "Rent",
    account: "",
    payee: "",
    tags: "",
  };

  it("accepts well-formed schedules and marks", () => {
    const plan = noteRecord("note:plan", {
      "vanta-product-details": details,
      "vanta-money-schedule": schedule,
    });
    const row = txnRow({}, { id: "note:m" });
    const mark = marked(row, { statement: "May", date: "2024-05-31", source: "b".repeat(40) });
    expect(() => checkVault(vaultWith(plan, mark))).not.toThrow();
  });

  it.each([
    [
      "a schedule off its pattern",
      noteRecord("note:p1", {
        "vanta-product-details": { ...details, date: "2024-02-28" },
        "vanta-money-schedule": { ...schedule, next: "2024-02-28" },
      }),
      "The next date must follow the recurring schedule",
    ],
    [
      "a schedule without details",
      noteRecord("note:p2", { "vanta-money-schedule": schedule }),
      "Missing recurring transaction details",
    ],
    [
      "a template on another day",
      noteRecord("note:p3", {
        "vanta-product-details": { ...details, date: "2024-03-01" },
        "vanta-money-schedule": schedule,
      }),
      "Invalid recurring transaction details",
    ],
    [
      "a malformed mark",
      marked(txnRow({}, { id: "note:m2" }), { statement: "", date: "2024-05-31", source: "b".repeat(40) }),
      "Invalid statement review mark",
    ],
  ])("refuses %s", (_name, record, message) => {
    expect(() => checkVault(vaultWith(record))).toThrow(message);
  });
});
