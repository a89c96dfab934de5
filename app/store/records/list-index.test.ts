import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { applyChange, changeBetween } from "./content-change";
import { indexOf, mergeKeyed } from "./list-index";

interface Item {
  id: string;
  v: number;
}

/** The plain walk: replace in place, drop, append the rest in put order. */
function reference(list: readonly Item[], put: readonly Item[], del: readonly string[]): Item[] {
  const replacing = new Map(put.map((item) => [item.id, item] as const));
  const dropped = new Set(del);
  const out: Item[] = [];
  for (const item of list) {
    if (dropped.has(item.id) && !replacing.has(item.id)) continue;
    const next = replacing.get(item.id);
    if (next !== undefined) {
      out.push(next);
      replacing.delete(item.id);
    } else out.push(item);
  }
  return [...out, ...replacing.values()];
}

const step = fc.record({
  // Which earlier list the change starts from: the newest mostly, an older one (an undo,
  // a failed save) sometimes.
  from: fc.nat(4),
  put: fc.array(fc.record({ id: fc.integer({ min: 0, max: 12 }), v: fc.nat(3) }), { maxLength: 3 }),
  del: fc.array(fc.integer({ min: 0, max: 12 }), { maxLength: 2 }),
});

describe("keyed lists carried from commit to commit", () => {
  it("merge as the walk does, keep true positions, and give a change that replays to the new list", () => {
    fc.assert(
      fc.property(fc.array(step, { maxLength: 30 }), fc.boolean(), (steps, duplicate) => {
        const start: Item[] = [0, 1, 2, 3].map((n) => ({ id: `r${n}`, v: 0 }));
        // A list whose ids repeat takes the walk throughout, and has no positions.
        if (duplicate) start.push({ id: "r1", v: 9 });
        const lists: Item[][] = [start];
        for (const s of steps) {
          const before = lists[Math.max(0, lists.length - 1 - (s.from % 3 === 0 ? s.from : 0))]!;
          const put = s.put.map((p) => ({ id: `r${p.id}`, v: p.v }));
          const del = s.del.map((n) => `r${n}`);
          const after = mergeKeyed(before, (item) => item.id, put, del);
          expect(after).toEqual(reference(before, put, del));
          const index = indexOf(after, (item) => item.id);
          if (index !== null) for (const [id, at] of index) expect(after[at]?.id).toBe(id);
          // A journal change is only taken of lists whose ids are unique (the commit check
          // refuses any other).
          if (duplicate) {
            lists.push(after);
            continue;
          }
          const change = changeBetween({ recs: before }, { recs: after });
          const replayed = change === null ? { recs: before } : applyChange({ recs: before }, change);
          expect(JSON.stringify(replayed)).toBe(JSON.stringify({ recs: after }));
          lists.push(after);
        }
      }),
      { numRuns: 300 },
    );
  });
});
