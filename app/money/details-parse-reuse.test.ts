// Parsing stored details reuses the parsed object when its keys are already in their
// usual order, and the vault check parses through the record caches. Both must give what
// the plain path gives: the same details (keys in the same order) or the same error.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import type { NoteProperty, VaultRecord } from "../store/types";
import { financeDataOf } from "./accounts";
import { parseFinanceText } from "./finance-records";
import {
  DETAIL_FIELDS,
  parseMoneyDetailsText,
  readMoneyDetails,
  validateMoneyDetails,
} from "./money-details";
import { checkDetailsProperty, checkFinanceProperty } from "./vault-checks";

function outcome(run: () => unknown): string {
  try {
    return `ok ${JSON.stringify(run())}`;
  } catch (error) {
    const e = error as Error & { field?: string };
    return `error ${e.constructor.name} ${e.message} ${e.field ?? ""}`;
  }
}

const VALUES: Record<string, string[]> = {
  entryType: ["Expense", "Income", "Budget", "expense", ""],
  date: ["2024-05-02", "2024-02-30", "", "2024-5-2"],
  amount: ["15.00", "15", "0.5", "-1", "1.234", ""],
  currency: ["EUR", "USD", "GBP", "CHF"],
  category: ["Groceries", " ", ""],
  account: ["Checking", ""],
  payee: ["Corner shop", ""],
  tags: ["Work", ""],
  splits: ['[{"amount":"10.00","category":"A"},{"amount":"5.00","category":"B"}]', "[]", "x"],
  extra: ["1"],
};

const REQUIRED = DETAIL_FIELDS.map(([key]) => key as string).filter((key) => key !== "tags");
const OPTIONAL = ["tags", "splits", "extra"];
const ORDER = [...DETAIL_FIELDS.map(([key]) => key as string), "splits", "extra"];

/**
 * Detail objects: mostly valid values, the required keys (sometimes one missing), any of the
 * optional ones, in their usual order or shuffled. Now and then a value of another type.
 */
const detailsObject = fc
  .record({
    optional: fc.subarray(OPTIONAL),
    drop: fc.integer({ min: -8, max: REQUIRED.length - 1 }),
    order: fc.oneof(fc.constant(null), fc.array(fc.nat(), { minLength: 10, maxLength: 10 })),
    picks: fc.array(fc.integer({ min: 0, max: 39 }), { minLength: 10, maxLength: 10 }),
  })
  .map(({ optional, drop, order, picks }) => {
    const present = [...REQUIRED.filter((_, i) => i !== drop), ...optional];
    const keys =
      order === null
        ? ORDER.filter((key) => present.includes(key))
        : [...present].sort((a, b) => (order[present.indexOf(a)] ?? 0) - (order[present.indexOf(b)] ?? 0));
    const value: Record<string, unknown> = {};
    keys.forEach((key, i) => {
      const pool = VALUES[key] ?? [""];
      const pick = picks[i] ?? 0;
      value[key] = pick === 39 ? 12 : pick < 30 ? pool[0] : pool[pick % pool.length];
    });
    return value;
  });

let n = 0;
const note = (properties: NoteProperty[]): VaultRecord =>
  ({
    id: `note:00000000-0000-4000-8000-${String(++n).padStart(12, "0")}`,
    type: "item",
    slug: `n-${n}`,
    title: "Entry",
    created: "2024-05-01T10:00:00",
    body: { folder: "folder:notes-inbox", properties },
  }) as unknown as VaultRecord;

describe("details parsed on the fast path", () => {
  it("equal the plain validation of the parsed text, key order included", () => {
    fc.assert(
      fc.property(detailsObject, (value) => {
        const text = JSON.stringify(value);
        expect(outcome(() => parseMoneyDetailsText(text))).toBe(
          outcome(() => validateMoneyDetails(JSON.parse(text))),
        );
      }),
      { numRuns: 2000 },
    );
  });

  it("the check fills the record cache with what a fresh read gives, or fails as the plain parse does", () => {
    fc.assert(
      fc.property(detailsObject, (value) => {
        const text = JSON.stringify(value);
        const record = note([
          { id: "vanta-product-details", name: "Record details", type: "text", value: text },
        ]);
        const plain = outcome(() => parseMoneyDetailsText(text));
        const checked = outcome(() => checkDetailsProperty(record.body!.properties![0]!, record));
        if (plain.startsWith("ok")) {
          expect(checked).toBe("ok undefined");
          expect(outcome(() => readMoneyDetails(record))).toBe(plain);
          expect(Object.isFrozen(readMoneyDetails(record))).toBe(true);
        } else {
          expect(checked).toBe(plain);
        }
      }),
      { numRuns: 1000 },
    );
  });
});

describe("finance data read by the check", () => {
  it.each([
    [
      "account",
      JSON.stringify({ kind: "account", name: "Cash", currency: "EUR", date: "2024-01-01", opening: "0.00" }),
    ],
    [
      "bad account",
      JSON.stringify({ kind: "account", name: "", currency: "EUR", date: "2024-01-01", opening: "0.00" }),
    ],
    ["not JSON", "{"],
  ])("%s: the same outcome as parsing the text, and the cache holds the parsed data", (_name, text) => {
    const record = note([{ id: "vanta-money-finance", name: "Finance data", type: "text", value: text }]);
    const plain = outcome(() => parseFinanceText(text));
    const checked = outcome(() => checkFinanceProperty(record.body!.properties![0]!, record));
    expect(checked).toBe(plain.startsWith("ok") ? "ok undefined" : plain);
    expect(outcome(() => financeDataOf(record))).toBe(plain);
  });

  it("a record without finance data reads as none", () => {
    expect(financeDataOf(note([]))).toBeNull();
  });
});
