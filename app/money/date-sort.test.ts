// The list's day-grouped sort must give exactly the order of one comparison sort by
// day (newest first), then last update (newest first), then id.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { sortByDateNewest } from "./figures";
import type { TransactionRow } from "./transactions";

function reference(a: TransactionRow, b: TransactionRow): number {
  if (a.details.date !== b.details.date) return a.details.date < b.details.date ? 1 : -1;
  if (a.record.updated !== b.record.updated) return a.record.updated < b.record.updated ? 1 : -1;
  return a.record.id < b.record.id ? -1 : a.record.id > b.record.id ? 1 : 0;
}

const row = (date: string, updated: string, id: string, tag: number) =>
  ({ record: { id, updated }, details: { date }, memo: String(tag) }) as unknown as TransactionRow;

// Few days, times and ids, so rows often share a day, a time or even an id; odd day texts included.
const rows = fc
  .array(
    fc.tuple(
      fc.constantFrom("2024-01-01", "2024-01-02", "2024-12-31", "2025-01-01", "", "2024-1-5", "2024-01-01 "),
      fc.constantFrom("2024-01-01T10:00:00", "2024-01-01T09:00:00", "2025-02-01T00:00:00"),
      fc.constantFrom("note:a", "note:b", "note:c", "note:d"),
    ),
    { maxLength: 300, size: "max" },
  )
  .map((list) => list.map(([date, updated, id], i) => row(date, updated, id, i)));

describe("sortByDateNewest", () => {
  it("orders rows as the full comparison sort does, ties kept in input order", () => {
    fc.assert(
      fc.property(rows, fc.boolean(), (list, repeat) => {
        const input = repeat ? [...list, ...list.slice(0, 10)] : list;
        const expected = [...input].sort(reference).map((r) => r.memo);
        expect(sortByDateNewest([...input]).map((r) => r.memo)).toEqual(expected);
      }),
      { numRuns: 300 },
    );
  });
});
