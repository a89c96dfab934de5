// Random sequences of folder and placement operations keep the tree whole (every
// parent and note folder exists, no cycles, orders without repeats), and undoing all
// of them in reverse order gives back the records as they were.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { OpError } from "../../store/engine/op-error";
import type { VaultRecord, VaultState } from "../../store/types";
import { folderRecord, makeKit, noteRecord } from "../../store/test-support";

const FOLDERS = ["folder:notes-inbox", "folder:a", "folder:b", "folder:c", "folder:d"];
const NOTES = ["note:1", "note:2", "note:3"];
const ANY = [...FOLDERS, ...NOTES];

const step = fc.oneof(
  fc.record({
    op: fc.constant("folder.create"),
    args: fc.record({
      id: fc.constantFrom("folder:d"),
      tree: fc.constant("notes"),
      title: fc.constantFrom("Bills", "New", "Food"),
      parent: fc.constantFrom(...FOLDERS),
    }),
  }),
  fc.record({
    op: fc.constant("folder.rename"),
    args: fc.record({ id: fc.constantFrom(...FOLDERS), title: fc.constantFrom("Bills", "Other", "Food") }),
  }),
  fc.record({
    op: fc.constant("folder.move"),
    args: fc.record({ id: fc.constantFrom(...FOLDERS), to: fc.constantFrom(...FOLDERS) }),
  }),
  fc.record({ op: fc.constant("folder.delete"), args: fc.record({ id: fc.constantFrom(...FOLDERS) }) }),
  fc.record({
    op: fc.constant("page.move"),
    args: fc.record({
      ids: fc.subarray(ANY, { minLength: 1, maxLength: 3 }),
      to: fc.constantFrom(...FOLDERS),
    }),
  }),
  fc.record({
    op: fc.constant("vanta.tree.place"),
    args: fc.record({
      id: fc.constantFrom(...ANY),
      to: fc.constantFrom(...FOLDERS),
      before: fc.option(fc.constantFrom(...ANY), { nil: undefined }),
    }),
  }),
);

function assertWhole(state: VaultState): void {
  for (const rec of state.recs.values()) {
    if (rec.type === "folder") {
      const seen = new Set<string>();
      let up: string | null | undefined = rec.id;
      while (up) {
        expect(seen.has(up), `cycle at ${rec.id}`).toBe(false);
        seen.add(up);
        const folder = state.recs.get(up);
        expect(folder?.type, `missing folder ${up}`).toBe("folder");
        up = folder!.parent;
      }
      if (rec.vantaOrder) expect(new Set(rec.vantaOrder).size).toBe(rec.vantaOrder.length);
    } else if (rec.type === "item" && rec.body) {
      expect(state.recs.get(rec.body.folder)?.type, `folder of ${rec.id}`).toBe("folder");
    }
  }
}

const strip = (state: VaultState) =>
  [...state.recs.values()]
    .map(({ updated: _u, updatedBy: _b, ...rest }: VaultRecord) => rest)
    .sort((x, y) => x.id.localeCompare(y.id));

describe("folder operations over random sequences", () => {
  it("keep the tree whole and undo back to the start", async () => {
    await fc.assert(
      fc.asyncProperty(fc.array(step, { minLength: 1, maxLength: 8 }), async (steps) => {
        const kit = await makeKit({
          recs: [
            folderRecord("folder:a", "Bills", { dir: "bills" }),
            folderRecord("folder:b", "Food", { dir: "food" }),
            folderRecord("folder:c", "Sub", { parent: "folder:a", dir: "sub" }),
            noteRecord("note:1", "Rent"),
            noteRecord("note:2", "Power", { body: { folder: "folder:a" } }),
            noteRecord("note:3", "Water", { body: { folder: "folder:c" } }),
          ],
        });
        const start = strip(kit.state());
        for (const { op, args } of steps) {
          try {
            await kit.run(op, args);
          } catch (error) {
            // Refusals are expected; anything else is a fault.
            if (!(error instanceof OpError)) throw error;
            expect(error.message).not.toMatch(/^Invalid record|undefined|Cannot read/);
          }
          assertWhole(kit.state());
        }
        while (kit.undoList.length > 0) await kit.undo();
        expect(strip(kit.state())).toEqual(start);
      }),
      { numRuns: 60 },
    );
  });
});
