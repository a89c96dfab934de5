import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { PieceReader, PieceWriter } from "./content-pieces";

const member = fc.oneof(
  fc.array(fc.oneof(fc.jsonValue(), fc.constant(undefined)), { maxLength: 4 }),
  fc.jsonValue(),
  fc.constant(undefined),
);
const doc = fc.dictionary(fc.oneof(fc.string(), fc.constantFrom("recs", "notebook", "7")), member);

describe("content pieces", () => {
  it("join into exactly JSON.stringify through a series of saves that share entries", () => {
    fc.assert(
      fc.property(fc.array(fc.tuple(doc, doc), { minLength: 1, maxLength: 4 }), (docs) => {
        const writer = new PieceWriter();
        const reader = new PieceReader();
        let previous: Record<string, unknown> = {};
        for (const [a, nb] of docs) {
          // Each save keeps some entries of the last one and adds new ones.
          const kept = Array.isArray(previous.recs) ? previous.recs.slice(0, 2) : [];
          const next = { ...a, recs: [...kept, { id: "new" }, ...kept], notebook: { ...nb, list: kept } };
          expect(reader.read(writer.write(next))).toBe(JSON.stringify(next));
          previous = next;
        }
      }),
    );
  });

  it("sends an entry's text once while it stays, and again after it was left out", () => {
    const writer = new PieceWriter();
    const reader = new PieceReader();
    const rent = { id: "a", title: "Rent" };
    const food = { id: "b", title: "Food" };
    const first = writer.write({ version: 2, recs: [rent, food] });
    expect(first.added.map(([, text]) => text)).toEqual([JSON.stringify(rent), JSON.stringify(food)]);
    reader.read(first);
    const fuel = { id: "b", title: "Fuel" };
    const second = writer.write({ version: 2, recs: [rent, fuel] });
    expect(second.added.map(([, text]) => text)).toEqual([JSON.stringify(fuel)]);
    expect(reader.read(second)).toBe(JSON.stringify({ version: 2, recs: [rent, fuel] }));
    const third = writer.write({ version: 2, recs: [rent, food] });
    expect(third.added.map(([, text]) => text)).toEqual([JSON.stringify(food)]);
    expect(reader.read(third)).toBe(JSON.stringify({ version: 2, recs: [rent, food] }));
  });

  it("after a layout that could not be written, the next one still sends what the worker lacks", () => {
    const writer = new PieceWriter();
    const reader = new PieceReader();
    const rent = { id: "a" };
    reader.read(writer.write({ recs: [rent] }));
    const food = { id: "b" };
    // JSON.stringify throws on a BigInt: this layout is never posted.
    expect(() => writer.write({ recs: [food, { id: "c", n: 1n }] })).toThrow();
    const next = { recs: [rent, food] };
    expect(reader.read(writer.write(next))).toBe(JSON.stringify(next));
  });

  it("refuses to join a layout whose entries it does not hold", () => {
    const writer = new PieceWriter();
    writer.write({ recs: [{ id: "a" }] });
    const next = writer.write({ recs: [{ id: "b" }] });
    expect(() => new PieceReader().read({ segments: next.segments, added: [] })).toThrow(
      "Save failed. Check free space and export a backup.",
    );
  });

  it("primed ahead in slices, saves still join into exactly JSON.stringify", () => {
    fc.assert(
      fc.property(
        fc.array(fc.tuple(doc, fc.nat(6), fc.boolean()), { minLength: 1, maxLength: 4 }),
        (steps) => {
          const writer = new PieceWriter();
          const reader = new PieceReader();
          let previous: Record<string, unknown> = {};
          for (const [a, slice, primeNext] of steps) {
            const kept = Array.isArray(previous.recs) ? previous.recs.slice(0, 2) : [];
            const next = { ...a, recs: [...kept, { id: "new" }, { id: "other" }], notebook: { list: kept } };
            // A slice that stops after a few entries, as an idle moment would.
            let budget = slice;
            if (primeNext) reader.hold(writer.prime(next, () => budget-- > 0).added);
            expect(reader.read(writer.write(next))).toBe(JSON.stringify(next));
            previous = next;
          }
        },
      ),
    );
  });

  it("after priming, the first save sends only the entries that changed", () => {
    const writer = new PieceWriter();
    const reader = new PieceReader();
    const rent = { id: "a", title: "Rent" };
    const food = { id: "b", title: "Food" };
    const opened = { version: 2, recs: [rent, food], notebook: { files: [{ id: "f" }] } };
    const primed = writer.prime(opened, () => true);
    expect(primed.done).toBe(true);
    expect(primed.added).toHaveLength(3);
    reader.hold(primed.added);
    expect(writer.prime(opened, () => true).added).toEqual([]);
    const fuel = { id: "b", title: "Fuel" };
    const saved = { ...opened, recs: [rent, fuel] };
    const pieces = writer.write(saved);
    expect(pieces.added.map(([, text]) => text)).toEqual([JSON.stringify(fuel)]);
    expect(reader.read(pieces)).toBe(JSON.stringify(saved));
  });
});
