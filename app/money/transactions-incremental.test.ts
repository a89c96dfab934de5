// The rows of a state reached by edits must be exactly those a full pass over that
// state gives, in the same order, whether they were patched from the previous
// state's rows or built anew.
import { describe, expect, it } from "vitest";
import fc from "fast-check";
import { applyChanges, makeState } from "../store/records/state";
import type { Change, VaultRecord, VaultState } from "../store/types";
import { transactionRows } from "./transactions";
import type { TransactionRow } from "./transactions";
import { finance, note, txn } from "./test-support";

const IDS = ["note:a", "note:b", "note:c", "note:d", "note:e", "note:f", "note:g", "note:h"];
const FOLDERS = ["folder:notes-inbox", "folder:notes-business"];

type Kind = "txn" | "plain" | "finance" | "archived";

function recordOf(id: string, kind: Kind, folder: string, stamp: number): VaultRecord {
  const updated = `2024-03-01T10:00:${String(stamp % 60).padStart(2, "0")}`;
  const fields = { id, folder, updated };
  switch (kind) {
    case "txn":
      return txn({ amount: `${stamp}.00` }, fields);
    case "plain":
      return note(fields);
    case "finance":
      return finance({ kind: "account", name: id }, fields);
    case "archived":
      return txn({}, { ...fields, archived: "2024-04-01T00:00:00" });
  }
}

type Step =
  | { op: "put"; id: string; kind: Kind; folder: string }
  | { op: "delete"; id: string }
  | { op: "memo"; id: string; text: string | null }
  | { op: "putWithMemo"; id: string; kind: Kind; folder: string; text: string }
  | { op: "deleteAndPut"; id: string; kind: Kind; folder: string }
  | { op: "revision" };

const id = fc.constantFrom(...IDS);
const kind = fc.constantFrom<Kind>("txn", "txn", "plain", "finance", "archived");
const folder = fc.constantFrom(...FOLDERS);
const text = fc.constantFrom("", "memo one", "memo two");

const step: fc.Arbitrary<Step> = fc.oneof(
  { weight: 5, arbitrary: fc.record({ op: fc.constant("put" as const), id, kind, folder }) },
  { weight: 2, arbitrary: fc.record({ op: fc.constant("delete" as const), id }) },
  {
    weight: 2,
    arbitrary: fc.record({ op: fc.constant("memo" as const), id, text: fc.option(text, { nil: null }) }),
  },
  {
    weight: 1,
    arbitrary: fc.record({ op: fc.constant("putWithMemo" as const), id, kind, folder, text }),
  },
  { weight: 1, arbitrary: fc.record({ op: fc.constant("deleteAndPut" as const), id, kind, folder }) },
  { weight: 1, arbitrary: fc.constant({ op: "revision" as const }) },
);

/** The changes one step makes; `before` is left null, as the operation context's own states do. */
function changesOf(s: Step, stamp: number): Change[] {
  switch (s.op) {
    case "put":
      return [{ kind: "rec", id: s.id, before: null, after: recordOf(s.id, s.kind, s.folder, stamp) }];
    case "delete":
      return [
        { kind: "rec", id: s.id, before: null, after: null },
        { kind: "body", id: s.id, before: null, after: null },
      ];
    case "memo":
      return [{ kind: "body", id: s.id, before: null, after: s.text }];
    case "putWithMemo":
      return [
        { kind: "rec", id: s.id, before: null, after: recordOf(s.id, s.kind, s.folder, stamp) },
        { kind: "body", id: s.id, before: null, after: s.text },
      ];
    case "deleteAndPut":
      return [
        { kind: "rec", id: s.id, before: null, after: null },
        { kind: "rec", id: s.id, before: null, after: recordOf(s.id, s.kind, s.folder, stamp) },
      ];
    case "revision":
      return [];
  }
}

/** What a full pass gives: a fresh state of the same content in the same order. */
function rebuilt(state: VaultState, folderKey?: string): readonly TransactionRow[] {
  const fresh = makeState([...state.recs.values()], [...state.bodies.entries()], state.rev);
  return transactionRows(fresh, folderKey);
}

const shape = (rows: readonly TransactionRow[]) => rows.map((r) => [r.record, r.memo]);

const initial = fc.array(fc.record({ id, kind, folder, text: fc.option(text, { nil: null }) }), {
  maxLength: IDS.length,
});

describe("transactionRows after edits", () => {
  it("equals a full pass over every state, read after each step or only now and then", () => {
    fc.assert(
      fc.property(
        initial,
        fc.array(fc.tuple(step, fc.boolean(), fc.constantFrom(undefined, ...FOLDERS)), { maxLength: 30 }),
        (start, steps) => {
          const recs = start.map((r, i) => recordOf(r.id, r.kind, r.folder, i));
          const bodies = start.flatMap((r): [string, string][] => (r.text === null ? [] : [[r.id, r.text]]));
          let state = makeState(recs, bodies, 1);
          transactionRows(state);
          for (const folderKey of FOLDERS) transactionRows(state, folderKey);
          steps.forEach(([s, read, folderKey], n) => {
            state =
              s.op === "revision"
                ? applyChanges(state, [], state.rev + 1)
                : applyChanges(state, changesOf(s, n + 100));
            // Skipping reads lets changes pile up over several states before a patch.
            if (!read) return;
            expect(shape(transactionRows(state))).toEqual(shape(rebuilt(state)));
            if (folderKey)
              expect(shape(transactionRows(state, folderKey))).toEqual(shape(rebuilt(state, folderKey)));
          });
          expect(shape(transactionRows(state))).toEqual(shape(rebuilt(state)));
          for (const folderKey of FOLDERS)
            expect(shape(transactionRows(state, folderKey))).toEqual(shape(rebuilt(state, folderKey)));
        },
      ),
      { numRuns: 400 },
    );
  });

  it("patches the previous rows: unchanged rows are the same objects, a new record goes last", () => {
    const a = txn({}, { id: "note:a" });
    const b = finance({ kind: "account" }, { id: "note:b" });
    const c = txn({}, { id: "note:c" });
    const s0 = makeState([a, b, c], [["note:c", "memo"]], 1);
    const [rowA, rowC] = transactionRows(s0);
    const a2 = { ...a, updated: "2024-09-09T09:09:09" };
    const d = txn({}, { id: "note:d" });
    const s1 = applyChanges(s0, [
      { kind: "rec", id: "note:d", before: null, after: d },
      { kind: "rec", id: "note:a", before: a, after: a2 },
    ]);
    const rows = transactionRows(s1);
    expect(rows.map((r) => r.record)).toEqual([a2, c, d]);
    expect(rows[1]).toBe(rowC);
    expect(rows[0]).not.toBe(rowA);
    // An archived record leaves the rows; un-archiving it puts it back in its old place.
    const s2 = applyChanges(s1, [
      { kind: "rec", id: "note:a", before: a2, after: { ...a2, archived: "2024-10-01" } },
    ]);
    expect(transactionRows(s2).map((r) => r.record.id)).toEqual(["note:c", "note:d"]);
    const s3 = applyChanges(s2, [{ kind: "rec", id: "note:a", before: null, after: a2 }]);
    expect(transactionRows(s3).map((r) => r.record.id)).toEqual(["note:a", "note:c", "note:d"]);
    // A new record deleted and added again goes after one added in between.
    const e = txn({}, { id: "note:e" });
    const f = txn({}, { id: "note:f" });
    const s4 = applyChanges(s3, [
      { kind: "rec", id: "note:e", before: null, after: e },
      { kind: "rec", id: "note:f", before: null, after: f },
      { kind: "rec", id: "note:e", before: e, after: null },
      { kind: "rec", id: "note:e", before: null, after: e },
    ]);
    expect(transactionRows(s4).map((r) => r.record.id)).toEqual([
      "note:a",
      "note:c",
      "note:d",
      "note:f",
      "note:e",
    ]);
    expect(transactionRows(s4)).toEqual(rebuilt(s4));
  });

  it("carries a memo changed without a record change", () => {
    const a = txn({}, { id: "note:a" });
    const s0 = makeState([a], [], 1);
    expect(transactionRows(s0)[0]?.memo).toBe("");
    const s1 = applyChanges(s0, [{ kind: "body", id: "note:a", before: null, after: "paid in cash" }]);
    expect(transactionRows(s1)[0]?.memo).toBe("paid in cash");
    const s2 = applyChanges(s1, [{ kind: "rec", id: "note:a", before: a, after: { ...a, title: "Lunch" } }]);
    expect(transactionRows(s2)[0]?.memo).toBe("paid in cash");
  });
});
