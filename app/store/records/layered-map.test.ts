import { describe, expect, it } from "vitest";
import fc from "fast-check";
import { contentHash } from "./content-hash";
import { EtagMap } from "./etag-map";
import { LayeredMap } from "./layered-map";

describe("LayeredMap", () => {
  it("behaves like copying a Map and applying the changes, order included", () => {
    const batch = fc.array(
      fc.tuple(fc.integer({ min: 0, max: 40 }), fc.option(fc.integer(), { nil: null })),
      { maxLength: 30 },
    );
    fc.assert(
      fc.property(
        fc.array(batch, { maxLength: 60 }),
        fc.array(fc.integer({ min: 0, max: 59 }), { maxLength: 5 }),
        (batches, iterateAt) => {
          let layered = LayeredMap.from(
            new Map([
              [1, 1],
              [2, 2],
              [3, 3],
            ]),
          );
          let plain = new Map([
            [1, 1],
            [2, 2],
            [3, 3],
          ]);
          const history: [LayeredMap<number, number>, Map<number, number>][] = [];
          batches.forEach((entries, i) => {
            const next = layered.with(entries);
            const copy = new Map(plain);
            for (const [k, v] of entries) {
              if (v === null) copy.delete(k);
              else copy.set(k, v);
            }
            history.push([layered, plain]);
            layered = next;
            plain = copy;
            if (iterateAt.includes(i)) expect([...layered]).toEqual([...plain]); // flattening midway
            expect(layered.size).toBe(plain.size);
            for (let k = 0; k <= 40; k++) {
              expect(layered.get(k)).toBe(plain.get(k));
              expect(layered.has(k)).toBe(plain.has(k));
            }
          });
          expect([...layered.entries()]).toEqual([...plain.entries()]);
          // earlier versions are unchanged
          for (const [l, p] of history) expect([...l]).toEqual([...p]);
        },
      ),
      { numRuns: 120 },
    );
  });

  it("returns itself when nothing changes", () => {
    const m = LayeredMap.from(new Map([["a", 1]]));
    expect(m.with([])).toBe(m);
    expect(m.with([["zzz", null]])).toBe(m);
  });

  it("keeps many small changes cheap and exact", () => {
    const base = new Map(Array.from({ length: 20_000 }, (_, i) => [`k${i}`, i] as [string, number]));
    let m = LayeredMap.from(base);
    for (let i = 0; i < 5_000; i++) m = m.with([[`k${i % 300}`, -i]]);
    expect(m.get("k299")).toBe(-4799);
    expect(m.size).toBe(20_000);
    expect([...m.keys()].slice(0, 3)).toEqual(["k0", "k1", "k2"]);
    expect(base.get("k0")).toBe(0);
  });
});

describe("EtagMap", () => {
  it("hashes on first read, once, and carries hashes to later states", () => {
    const bodies = LayeredMap.from(
      new Map([
        ["a", "x"],
        ["b", "y"],
      ]),
    );
    const etags = new EtagMap(bodies);
    expect(etags.peek("a")).toBeUndefined();
    expect(etags.get("a")).toBe(contentHash("x"));
    expect(etags.peek("a")).toBe(contentHash("x"));
    const changed = new Map<string, string | null>([
      ["b", "z"],
      ["c", "w"],
    ]);
    const next = etags.derive(bodies.with(changed), changed);
    expect(next.peek("a")).toBe(contentHash("x")); // carried over without hashing again
    expect(next.peek("b")).toBe(contentHash("z")); // changed bodies are hashed at once
    expect(next.get("c")).toBe(contentHash("w"));
    expect([...next.keys()]).toEqual(["a", "b", "c"]);
    expect(new Map(next)).toEqual(
      new Map([
        ["a", contentHash("x")],
        ["b", contentHash("z")],
        ["c", contentHash("w")],
      ]),
    );
    expect(etags.get("b")).toBe(contentHash("y")); // the earlier state still has its own
    const removed = new Map<string, string | null>([["a", null]]);
    const gone = next.derive(bodies.with(changed).with(removed), removed);
    expect(gone.get("a")).toBeUndefined();
    expect(gone.has("a")).toBe(false);
  });
});
