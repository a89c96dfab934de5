import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { DistinctCounts } from "./distinct-counts";
import { distinctValues, tagList } from "./figures";
import { parseTags } from "./money-details";
import type { RowsChange, TransactionRow } from "./transactions";

// Few values, written several ways, so rows often share a value or a value's key.
const NAMES = ["Spar", "spar", " Spar", "Hofer", "hofer ", "", "Lidl"];
const TAGS = ["", "food", "Food, home", "home,work", " work "];

function row(payee: number, tags: number): TransactionRow {
  return {
    details: { payee: NAMES[payee]!, account: NAMES[(payee + 3) % NAMES.length]!, tags: TAGS[tags]! },
  } as unknown as TransactionRow;
}

const edit = fc.record({
  kind: fc.constantFrom("replace", "remove", "append"),
  at: fc.nat(40),
  payee: fc.nat(NAMES.length - 1),
  tags: fc.nat(TAGS.length - 1),
});

/** Applies a few edits as a patch of the rows does: in place, removed, appended at the end. */
function patch(rows: TransactionRow[], edits: (typeof edit extends fc.Arbitrary<infer E> ? E : never)[]) {
  const change: RowsChange = { from: rows, replaced: [], removed: [], appended: [] };
  const next: (TransactionRow | null)[] = rows.slice();
  const touched = new Set<number>();
  for (const e of edits) {
    const at = rows.length === 0 ? -1 : e.at % rows.length;
    if (e.kind === "append" || at < 0) {
      const added = row(e.payee, e.tags);
      change.appended.push(added);
      continue;
    }
    if (touched.has(at)) continue;
    touched.add(at);
    if (e.kind === "remove") {
      change.removed.push(rows[at]!);
      next[at] = null;
    } else {
      const replaced = row(e.payee, e.tags);
      change.replaced.push([rows[at]!, replaced]);
      next[at] = replaced;
    }
  }
  return { rows: [...(next.filter((r) => r !== null) as TransactionRow[]), ...change.appended], change };
}

describe("suggestion lists kept as counts", () => {
  it("equal the whole pass after every patch, written forms included", () => {
    fc.assert(
      fc.property(
        fc.array(fc.tuple(fc.nat(NAMES.length - 1), fc.nat(TAGS.length - 1)), { maxLength: 12 }),
        fc.array(fc.array(edit, { minLength: 1, maxLength: 3 }), { maxLength: 12 }),
        (start, patches) => {
          let rows = start.map(([p, t]) => row(p, t));
          let payees = DistinctCounts.of(rows, (d) => [d.payee]);
          let tags = DistinctCounts.of(rows, (d) => parseTags(d.tags));
          for (const edits of patches) {
            const next = patch(rows, edits);
            rows = next.rows;
            payees = payees.moveTo(next.change) ?? DistinctCounts.of(rows, (d) => [d.payee]);
            tags = tags.moveTo(next.change) ?? DistinctCounts.of(rows, (d) => parseTags(d.tags));
            const whole = distinctValues(rows, "payee");
            expect(payees.sorted()).toEqual(whole);
            expect(tags.sorted()).toEqual(tagList(rows));
          }
        },
      ),
      { numRuns: 400 },
    );
  });

  it("counts already taken over by a later list are not taken again", () => {
    const rows = [row(0, 1), row(3, 2)];
    const counts = DistinctCounts.of(rows, (d) => [d.payee]);
    const { change } = patch(rows, [{ kind: "append", at: 0, payee: 6, tags: 0 }]);
    expect(counts.moveTo(change)?.sorted()).toEqual(["Hofer", "Lidl", "Spar"]);
    expect(counts.moveTo(change)).toBeNull();
    // The spent counts still give their own list.
    expect(counts.sorted()).toEqual(["Hofer", "Spar"]);
    // A row whose values are all known leaves the very same list, so nothing need render again.
    const again = DistinctCounts.of(rows, (d) => [d.payee]);
    const list = again.sorted();
    const known = patch(rows, [{ kind: "append", at: 0, payee: 3, tags: 0 }]).change;
    expect(again.moveTo(known)!.sorted()).toBe(list);
  });
});
