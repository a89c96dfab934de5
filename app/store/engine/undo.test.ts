import { beforeAll, describe, expect, it } from "vitest";
import fc from "fast-check";
import { execOp } from "./engine";
import { bulkToastText, registerEngineOps } from "./engine-ops";
import { registerTestOps } from "./test-support";
import { OpError } from "./op-error";
import { seedVault } from "../records/seed";
import { checkVault } from "../backend/vault-check";
import { mergeEntry } from "./undo-merge";
import type { Actor, JournalEntry, OpArgs, VaultRecord, VaultState } from "../types";

beforeAll(() => {
  registerEngineOps();
  registerTestOps();
});

const USER: Actor = { who: "olin" };

class Harness {
  state: VaultState = checkVault(seedVault());
  journal = new Map<string, JournalEntry>();
  n = 0;
  run(op: string, args: OpArgs, at = "2026-03-02T10:00:00"): JournalEntry {
    const call = { opId: `tx${++this.n}`, op, args, at, actor: USER };
    const { state, entry } = execOp(this.state, call, {
      now: at,
      actor: USER,
      journal: (id) => this.journal.get(id),
    });
    this.state = state;
    if (entry.undoable) this.journal.set(entry.txId, entry);
    return entry;
  }
  rec(id: string): VaultRecord | undefined {
    return this.state.recs.get(id);
  }
}

function fails(fn: () => unknown): OpError {
  try {
    fn();
  } catch (e) {
    return e as OpError;
  }
  throw new Error("did not fail");
}

describe("undo and redo", () => {
  it("undo of an archiving whose record was restored since keeps it and says so", () => {
    const h = new Harness();
    h.run("t.create", { id: "note:r", title: "Rent" });
    const archived = h.run("t.archive", { id: "note:r" });
    h.run("t.patch", { id: "note:r", fields: { archived: null } });
    const before = h.state;
    const undo = h.run("undo", { txId: archived.txId });
    expect(h.state).toBe(before);
    expect(undo.toast).toEqual({ text: "Undone: Archived Rent · 1 field changed since; kept", undo: false });
    expect(undo.undoable).toBe(false);
  });

  it("undo restores, logs undid and counts plural fields", () => {
    const h = new Harness();
    h.run("t.create", { id: "note:r", title: "Rent" });
    const archived = h.run("t.archive", { id: "note:r" });
    const undo = h.run("undo", { txId: archived.txId }, "2026-03-03T09:00:00");
    expect(h.rec("note:r")!.archived).toBeNull();
    expect(h.rec("note:r")!.updated).toBe("2026-03-03T09:00:00");
    expect(undo.toast!.text).toBe("Undone: Archived Rent");
    expect(undo.activity).toMatchObject([{ verb: "undid", subject: "note:r", text: "Undid Archived Rent" }]);

    const multi = h.run("t.patch", { id: "note:r", fields: { title: "A", color: "red" } });
    h.run("t.patch", { id: "note:r", fields: { title: "B", color: "blue" } });
    expect(h.run("undo", { txId: multi.txId }).toast!.text).toBe(
      "Undone: Change A · 2 fields changed since; kept",
    );
  });

  it("undo of a creation removes the record and its body even when edited since", () => {
    const h = new Harness();
    const created = h.run("t.create", { id: "note:r", title: "Rent", body: "memo" });
    h.run("t.patch", { id: "note:r", fields: { title: "Flat rent" } });
    h.run("t.body", { id: "note:r", body: "changed memo" });
    const undo = h.run("undo", { txId: created.txId });
    expect(h.rec("note:r")).toBeUndefined();
    expect(h.state.bodies.has("note:r")).toBe(false);
    expect(undo.toast!.text).toBe("Undone: Created Rent");
  });

  it("redo re-applies, and a following undo undoes again", () => {
    const h = new Harness();
    const created = h.run("t.create", { id: "note:r", title: "Rent", body: "memo" });
    h.run("undo", { txId: created.txId });
    const redo = h.run("redo", { txId: created.txId });
    expect(redo.toast).toEqual({ text: "Redone: Created Rent", undo: false });
    expect(redo.activity).toEqual([]);
    expect(h.rec("note:r")!.title).toBe("Rent");
    expect(h.state.bodies.get("note:r")).toBe("memo");
    h.run("undo", { txId: created.txId });
    expect(h.rec("note:r")).toBeUndefined();
  });

  it("undo of a deletion puts the record back, unless it was made again", () => {
    const h = new Harness();
    h.run("t.create", { id: "note:r", title: "Rent", body: "memo" });
    const del = h.run("t.delete", { id: "note:r" });
    h.run("undo", { txId: del.txId });
    expect(h.rec("note:r")!.title).toBe("Rent");
    expect(h.state.bodies.get("note:r")).toBe("memo");

    const del2 = h.run("t.delete", { id: "note:r" });
    h.run("t.create", { id: "note:r", title: "Again" });
    // the record is skipped; its body was absent again, so it comes back
    expect(h.run("undo", { txId: del2.txId }).toast!.text).toBe(
      "Undone: Deleted Rent · 1 field changed since; kept",
    );
    expect(h.rec("note:r")!.title).toBe("Again");
    expect(h.state.bodies.get("note:r")).toBe("memo");
  });

  it("fails when the journal entry is gone", () => {
    const h = new Harness();
    for (const op of ["undo", "redo"]) {
      expect(fails(() => h.run(op, { txId: "missing" }))).toMatchObject({
        code: "not-found",
        message: "Undo is no longer available",
      });
    }
  });

  it("merges facets subfield by subfield", () => {
    const h = new Harness();
    h.run("t.create", { id: "note:r", title: "Rent" });
    const tx = h.run("t.patch", {
      id: "note:r",
      fields: { body: { folder: "folder:wiki-business", date: "2026-01-01" } },
    });
    h.run("t.patch", {
      id: "note:r",
      fields: { body: { folder: "folder:wiki-business", date: "2026-02-02" } },
    });
    const undo = h.run("undo", { txId: tx.txId });
    expect(h.rec("note:r")!.body).toEqual({ folder: "folder:notes-inbox", date: "2026-02-02" });
    expect(undo.toast!.text).toBe("Undone: Change Rent · 1 field changed since; kept");
  });
});

describe("mergeEntry", () => {
  const base: VaultRecord = {
    id: "item:r",
    type: "item",
    slug: "r",
    title: "R",
    aliases: [],
    archived: null,
    created: "2026-01-01",
    updated: "2026-01-01",
    createdBy: "x",
    updatedBy: "x",
    reminders: [{ key: "a", at: 1 }],
  };
  const state = (rec: VaultRecord) => checkVault({ ...seedVault(), recs: [...seedVault().recs, rec] });

  it("matches reminders by key, keeping the current order and appending additions", () => {
    const before = {
      ...base,
      reminders: [
        { key: "a", at: 1 },
        { key: "b", at: 1 },
      ],
    };
    const after = {
      ...base,
      reminders: [
        { key: "a", at: 2 },
        { key: "c", at: 1 },
      ],
    };
    const current = {
      ...base,
      reminders: [
        { key: "z", at: 9 },
        { key: "c", at: 1 },
        { key: "a", at: 2 },
      ],
    };
    const { changes, skipped } = mergeEntry(
      state(current),
      [{ kind: "rec", id: "item:r", before, after }],
      "undo",
    );
    expect(skipped).toBe(0);
    expect(changes[0]).toMatchObject({
      kind: "rec",
      value: {
        reminders: [
          { key: "z", at: 9 },
          { key: "a", at: 1 },
          { key: "b", at: 1 },
        ],
      },
    });
  });

  it("skips reminder entries changed since and drops an emptied list", () => {
    const before = { ...base, reminders: [] as { key: string }[] };
    const after = { ...base, reminders: [{ key: "a", at: 1 }] };
    const edited = { ...base, reminders: [{ key: "a", at: 5 }] };
    expect(mergeEntry(state(edited), [{ kind: "rec", id: "item:r", before, after }], "undo").skipped).toBe(1);
    const untouched = mergeEntry(state(after), [{ kind: "rec", id: "item:r", before, after }], "undo");
    expect(untouched.changes[0]!.kind === "rec" && untouched.changes[0]!.value).not.toHaveProperty(
      "reminders",
    );
  });
});

describe("undo after any sequence of edits", () => {
  it("restores every record and body (stamps aside), and redo returns to the end", () => {
    const strip = (s: VaultState) =>
      [...s.recs.values()]
        .map(({ updated: _u, updatedBy: _b, ...rest }) => rest)
        .sort((a, b) => a.id.localeCompare(b.id));
    const edit = fc.oneof(
      fc.record({
        op: fc.constant("t.patch"),
        n: fc.integer({ min: 1, max: 3 }),
        title: fc.string({ minLength: 1, maxLength: 5 }),
      }),
      fc.record({
        op: fc.constant("t.body"),
        n: fc.integer({ min: 1, max: 3 }),
        body: fc.option(fc.string({ maxLength: 5 }), { nil: null }),
      }),
      fc.record({ op: fc.constant("t.archive"), n: fc.integer({ min: 1, max: 3 }) }),
      fc.record({ op: fc.constant("t.delete"), n: fc.integer({ min: 1, max: 3 }) }),
      fc.record({
        op: fc.constant("t.create"),
        n: fc.integer({ min: 1, max: 3 }),
        title: fc.string({ minLength: 1, maxLength: 5 }),
      }),
    );
    fc.assert(
      fc.property(fc.array(edit, { maxLength: 10 }), (edits) => {
        const h = new Harness();
        h.run("t.create", { id: "note:1", title: "One", body: "1" });
        h.run("t.create", { id: "note:2", title: "Two" });
        const start = h.state;
        const done: string[] = [];
        for (const e of edits) {
          const id = `note:${e.n}`;
          const args: OpArgs =
            e.op === "t.patch"
              ? { id, fields: { title: e.title } }
              : e.op === "t.body"
                ? { id, body: e.body }
                : e.op === "t.create"
                  ? { id, title: e.title }
                  : { id };
          try {
            const entry = h.run(e.op, args);
            if (entry.undoable) done.push(entry.txId);
          } catch {
            // refused edits (missing or existing records) change nothing
          }
        }
        const end = h.state;
        for (const tx of [...done].reverse()) h.run("undo", { txId: tx });
        expect(strip(h.state)).toEqual(strip(start));
        expect(new Map(h.state.bodies)).toEqual(new Map(start.bodies));
        // and redoing them in order brings back the end state
        for (const tx of done) h.run("redo", { txId: tx });
        expect(strip(h.state)).toEqual(strip(end));
        expect(new Map(h.state.bodies)).toEqual(new Map(end.bodies));
      }),
      { numRuns: 150 },
    );
  });
});

describe("bulk runs", () => {
  const bulk = (h: Harness, steps: unknown[], label = "Archive 2 notes", op = "view.bulk") =>
    h.run(op, { steps, label });

  it("runs every step as one transaction with the label as toast", () => {
    const h = new Harness();
    h.run("t.create", { id: "note:1", title: "A" });
    h.run("t.create", { id: "note:2", title: "B" });
    const entry = bulk(h, [
      { op: "t.archive", args: { id: "note:1" } },
      { op: "t.archive", args: { id: "note:2" } },
    ]);
    expect(entry.changes).toHaveLength(2);
    expect(entry.toast).toEqual({ text: "Archive 2 notes", undo: true });
    h.run("undo", { txId: entry.txId });
    expect(h.rec("note:1")!.archived).toBeNull();
    expect(h.rec("note:2")!.archived).toBeNull();
  });

  it.each([
    [[], "invalid", "Nothing selected"],
    [
      Array.from({ length: 1001 }, () => ({ op: "t.archive", args: { id: "note:1" } })),
      "invalid",
      "Select at most 1.000",
    ],
    [[{ op: "x.y", args: {} }], "invalid", "Unknown op x.y"],
    [[{ op: "t.create", args: { title: "A" } }], "invalid", "t.create needs id"],
    [[{ op: "t.body", args: { id: "note:1", body: "x" } }], "forbidden", "Edit can't run on several at once"],
    [[{ op: "t.protected", args: {} }], "forbidden", "Guarded can't run on several at once"],
    [[{ op: "undo", args: { txId: "x" } }], "forbidden", "Undo can't run on several at once"],
    [[{ op: "t.online", args: {} }], "invalid", "Use view.bulkOnline"],
  ])("%# refuses", (steps, code, message) => {
    expect(fails(() => bulk(new Harness(), steps))).toMatchObject({ code, message });
  });

  it("view.bulkOnline needs an online step", () => {
    expect(
      fails(() =>
        bulk(
          new Harness(),
          [{ op: "t.archive", args: { id: "folder:notes-inbox" } }],
          "x",
          "view.bulkOnline",
        ),
      ).message,
    ).toBe("Use view.bulk");
    expect(bulk(new Harness(), [{ op: "t.online", args: {} }], "x", "view.bulkOnline").changes).toEqual([]);
  });

  it("cleans the toast label", () => {
    expect(bulkToastText("Move\u0000 to\u0085 Vault")).toBe("Move to Vault");
    expect(bulkToastText("x".repeat(40))).toBe("x".repeat(40));
    expect(bulkToastText("x".repeat(41))).toBe("x".repeat(39) + "…");
  });
});
