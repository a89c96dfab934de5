import { beforeAll, describe, expect, it } from "vitest";
import { execOp, runSubOp } from "./engine";
import { registerTestOps } from "./test-support";
import { OpError } from "./op-error";
import { defineOp, opDef } from "./op-registry";
import { seedVault } from "../records/seed";
import { checkVault } from "../backend/vault-check";
import type { Actor, JournalEntry, OpArgs, VaultRecord, VaultState } from "../types";

beforeAll(registerTestOps);

const USER: Actor = { who: "olin", device: "desk" };
let n = 0;
function run(
  state: VaultState,
  op: string,
  args: OpArgs,
  actor: Actor = USER,
  journal = new Map<string, JournalEntry>(),
) {
  const call = { opId: `tx${++n}`, op, args, at: "2026-03-02T10:00:00", actor };
  return execOp(state, call, { now: call.at, actor, journal: (id) => journal.get(id) });
}
function fails(fn: () => unknown): OpError {
  try {
    fn();
  } catch (e) {
    expect(e).toBeInstanceOf(OpError);
    return e as OpError;
  }
  throw new Error("did not fail");
}
const seeded = () => checkVault(seedVault());

describe("execOp", () => {
  it("refuses unknown operations and non-object arguments", () => {
    expect(fails(() => run(seeded(), "nope.op", {}))).toMatchObject({
      code: "invalid",
      message: "Unknown op nope.op",
    });
    for (const args of [[], "x", 3]) {
      expect(fails(() => run(seeded(), "t.patch", args as unknown as OpArgs))).toMatchObject({
        code: "invalid",
        message: "Op arguments must be an object",
      });
    }
  });

  it("treats absent arguments as an empty object", () => {
    const s = seeded();
    const call = {
      opId: "tx-a",
      op: "t.online",
      args: undefined as unknown as OpArgs,
      at: "2026-03-02T10:00:00",
      actor: USER,
    };
    expect(execOp(s, call, { now: call.at, actor: USER, journal: () => undefined }).state).toBe(s);
  });

  it("creates with stamps, logs stamped activity and raises the revision", () => {
    const s = seeded();
    const { state, entry } = run(s, "t.create", { id: "note:1", title: "Rent", body: "memo" });
    expect(state.rev).toBe(s.rev + 1);
    const rec = state.recs.get("note:1")!;
    expect(rec).toMatchObject({
      aliases: [],
      archived: null,
      created: "2026-03-02T10:00:00",
      updated: "2026-03-02T10:00:00",
      createdBy: "olin@desk",
      updatedBy: "olin@desk",
    });
    expect(state.bodies.get("note:1")).toBe("memo");
    expect(entry).toMatchObject({
      op: "t.create",
      at: "2026-03-02T10:00:00",
      undoable: true,
      nav: "#/notes/1",
      toast: { text: "Created Rent", undo: true, name: "Rent" },
    });
    expect(entry.changes.map((c) => `${c.kind}:${c.id}`)).toEqual(["rec:note:1", "body:note:1"]);
    expect(entry.activity).toEqual([
      {
        verb: "created",
        subject: "note:1",
        text: "Created Rent",
        tx: entry.txId,
        at: "2026-03-02T10:00:00",
        actor: "olin@desk",
      },
    ]);
    expect(s.recs.has("note:1")).toBe(false);
    expect(entry.regenerate).toBeUndefined();
  });

  it("returns the submitted state when nothing changes", () => {
    const s = seeded();
    const { state, entry } = run(s, "t.patch", {
      id: "folder:notes-inbox",
      fields: { title: "Vault" },
      stamp: false,
    });
    expect(state).toBe(s);
    expect(entry.changes).toEqual([]);
    expect(entry.undoable).toBe(false);
  });

  it("nets out a record created and removed in the same run", () => {
    const s = seeded();
    defineOnce("t.flash", (ctx) => {
      ctx.create({
        id: "note:f",
        type: "item",
        slug: "f",
        title: "F",
        body: { folder: "folder:notes-inbox" },
      });
      ctx.setBody("note:f", "x");
      ctx.remove("note:f");
      return { toast: { text: "Flash", undo: true } };
    });
    const { state, entry } = run(s, "t.flash", {});
    expect(state).toBe(s);
    expect(entry.changes).toEqual([]);
    expect(entry.toast).toEqual({ text: "Flash", undo: false });
  });

  it("create fills aliases and archived also when they are given as undefined", () => {
    defineOnce(
      "t.undef",
      (ctx) =>
        void ctx.create({
          id: "note:u",
          type: "item",
          slug: "u",
          title: "U",
          aliases: undefined,
          archived: undefined,
          body: { folder: "folder:notes-inbox" },
        }),
    );
    const rec = run(seeded(), "t.undef", {}).state.recs.get("note:u")!;
    expect([rec.aliases, rec.archived]).toEqual([[], null]);
  });

  it("refuses to create an id that is live or a former id", () => {
    let s = run(seeded(), "t.create", { id: "note:1", title: "A", extra: { ids: ["note:old"] } }).state;
    expect(fails(() => run(s, "t.create", { id: "note:1", title: "B" }))).toMatchObject({
      code: "invalid",
      message: "note:1 already exists",
    });
    // `id` arguments are normalised to the live id first; create itself checks former ids too
    expect(fails(() => run(s, "t.create", { id: "note:old", title: "B" })).message).toBe(
      "note:1 already exists",
    );
    defineOnce(
      "t.mk",
      (ctx, a: { rid: string }) =>
        void ctx.create({
          id: a.rid,
          type: "item",
          slug: "x",
          title: "X",
          body: { folder: "folder:notes-inbox" },
        }),
    );
    expect(fails(() => run(s, "t.mk", { rid: "note:old" })).message).toBe("note:old already exists");
    s = run(s, "t.patch", { id: "note:old", fields: { title: "Renamed" } }).state; // former id resolves to note:1
    expect(s.recs.get("note:1")!.title).toBe("Renamed");
  });

  it("must: not-found texts", () => {
    defineOnce("t.must", (ctx, a: { id: string; type?: string }) => void ctx.must(a.id, a.type));
    expect(fails(() => run(seeded(), "t.must", { id: "note:x" }))).toMatchObject({
      code: "not-found",
      message: "Record not found",
    });
    expect(fails(() => run(seeded(), "t.must", { id: "person:me", type: "folder" })).message).toBe(
      "folder not found",
    );
  });

  it("patch removes fields given as undefined and stamps unless told not to", () => {
    let s = run(seeded(), "t.create", { id: "note:1", title: "A", extra: { color: "red" } }).state;
    const later = (op: string, args: OpArgs) => {
      const call = { opId: "x", op, args, at: "2026-03-05T08:00:00", actor: USER };
      return execOp(s, call, { now: call.at, actor: USER, journal: () => undefined });
    };
    s = later("t.patch", { id: "note:1", fields: { color: undefined, title: "B" } }).state;
    expect(s.recs.get("note:1")).not.toHaveProperty("color");
    expect(s.recs.get("note:1")!.updated).toBe("2026-03-05T08:00:00");
    const t = later("t.patch", { id: "note:1", fields: { title: "C" }, stamp: false }).state;
    expect(t.recs.get("note:1")!.updated).toBe("2026-03-05T08:00:00");
  });

  it.each([
    [{ title: "" }, "An item needs a title", "title"],
    [
      { body: undefined },
      "note:1 needs a body, task, time or reminder; remove it with item.delete",
      undefined,
    ],
    [
      { body: undefined, reminders: [] },
      "note:1 needs a body, task, time or reminder; remove it with item.delete",
      undefined,
    ],
    [
      {
        time: { start: "2026-01-01T10:00", end: "2026-01-01T11:00", allDay: false, source: "den" },
        task: { status: "todo", done: null, day: "2026-01-01" },
      },
      "note:1 has a time, so its task can't also hold a day",
      "day",
    ],
  ])("item rules: %j", (fields, message, field) => {
    const s = run(seeded(), "t.create", { id: "note:1", title: "A" }).state;
    const err = fails(() => run(s, "t.patch", { id: "note:1", fields }));
    expect(err).toMatchObject({ code: "invalid", message });
    expect(err.field).toBe(field);
  });

  it("checks every changed item before any person's identity numbers", () => {
    defineOnce("t.twofaults", (ctx) => {
      ctx.patch("person:me", { note: "Passport no. PA 1234567" });
      ctx.create({
        id: "note:t",
        type: "item",
        slug: "t",
        title: "",
        body: { folder: "folder:notes-inbox" },
      });
    });
    expect(fails(() => run(seeded(), "t.twofaults", {})).message).toBe("An item needs a title");
  });

  it("turns plain errors into invalid and changes nothing", () => {
    const s = run(seeded(), "t.create", { id: "note:1", title: "A" }).state;
    const err = fails(() => run(s, "t.throw", { id: "note:1", message: "Broken rule" }));
    expect(err).toMatchObject({ code: "invalid", message: "Broken rule", name: "OpError" });
    expect(s.recs.get("note:1")!.title).toBe("A");
  });

  it("rewrites former ids in id arguments", () => {
    let s = run(seeded(), "t.create", { id: "note:1", title: "A", extra: { ids: ["note:was"] } }).state;
    s = run(s, "t.archive", { id: "note:was" }).state;
    expect(s.recs.get("note:1")!.archived).toBe("2026-03-02T10:00:00");
  });

  it("runs sub-operations on the same context", () => {
    const { state, entry } = run(seeded(), "t.composite", { id: "note:c", title: "C" });
    expect(state.bodies.get("note:c")).toBe("memo");
    expect(entry.toast).toEqual({ text: "Composite done", undo: false });
    expect(entry.changes.map((c) => c.kind)).toEqual(["rec", "body"]);
    expect(() => runSubOp({} as never, { op: "t.create" })).toThrow();
  });

  it("orders net changes records first, each in order of first touch", () => {
    defineOnce("t.order", (ctx) => {
      ctx.create({
        id: "note:b",
        type: "item",
        slug: "b",
        title: "B",
        body: { folder: "folder:notes-inbox" },
      });
      ctx.setBody("note:b", "b");
      ctx.create({
        id: "note:a",
        type: "item",
        slug: "a",
        title: "A",
        body: { folder: "folder:notes-inbox" },
      });
      ctx.setBody("note:a", "a");
      ctx.patch("note:b", { title: "B2" });
    });
    const { entry } = run(seeded(), "t.order", {});
    expect(entry.changes.map((c) => `${c.kind}:${c.id}`)).toEqual([
      "rec:note:b",
      "rec:note:a",
      "body:note:b",
      "body:note:a",
    ]);
  });
});

describe("wiki guard", () => {
  const wiki = "Wiki text is written by the wiki agent. Write a note instead.";
  it.each([
    ["the body of person:me", "t.body", { id: "person:me", body: "Hi" }],
    ["a wiki folder", "t.patch", { id: "folder:wiki-topics", fields: { title: "Subjects" } }],
    [
      "a topic",
      "t.put",
      {
        record: {
          id: "topic:t",
          type: "topic",
          slug: "t",
          title: "T",
          aliases: [],
          archived: null,
          created: "2026-01-01",
          updated: "2026-01-01",
          createdBy: "x",
          updatedBy: "x",
        },
      },
    ],
  ])("refuses %s", (_name, op, args) => {
    expect(fails(() => run(seeded(), op, args as OpArgs))).toMatchObject({
      code: "forbidden",
      message: wiki,
    });
  });

  it("allows creating a person with a body, person fields, and the wiki agent", () => {
    const person: VaultRecord = {
      id: "person:ana",
      type: "person",
      slug: "ana",
      title: "Ana",
      aliases: [],
      archived: null,
      created: "2026-01-01",
      updated: "2026-01-01",
      createdBy: "x",
      updatedBy: "x",
    };
    expect(
      run(seeded(), "t.put", { record: person, body: "Ana's page" }).state.bodies.get("person:ana"),
    ).toBe("Ana's page");
    expect(run(seeded(), "t.patch", { id: "person:me", fields: { tags: ["x"] } }).entry.changes).toHaveLength(
      1,
    );
    expect(
      run(seeded(), "t.body", { id: "person:me", body: "Hi" }, { who: "agent/wiki" }).entry.changes,
    ).toHaveLength(1);
  });

  it("refuses flipping the seeded marker of a person that has a body", () => {
    let s = run(seeded(), "t.body", { id: "person:me", body: "Hi" }, { who: "agent/wiki" }).state;
    expect(fails(() => run(s, "t.patch", { id: "person:me", fields: { seeded: true } })).code).toBe(
      "forbidden",
    );
    s = seeded();
    expect(run(s, "t.patch", { id: "person:me", fields: { seeded: true } }).entry.changes).toHaveLength(1);
  });
});

describe("outside marker", () => {
  it.each([
    ["the user creating a note", USER, false],
    ["manual creating a note", { who: "manual" }, false],
    ["an import creating a note", { who: "import" }, true],
    ["an agent creating a note", { who: "agent/intake" }, true],
  ])("%s -> outside %s", (_name, actor, outside) => {
    const { state } = run(seeded(), "t.create", { id: "note:1", title: "A" }, actor);
    expect(state.recs.get("note:1")!.body!.outside === true).toBe(outside);
    expect(state.recs.get("note:1")!.updated).toBe("2026-03-02T10:00:00");
  });

  it("marks a body changed by someone else, keeps the marker, and ignores title-only edits by others", () => {
    let s = run(seeded(), "t.create", { id: "note:1", title: "A" }).state;
    expect(
      run(s, "t.patch", { id: "note:1", fields: { title: "B" } }, { who: "rule" }).state.recs.get("note:1")!
        .body!.outside,
    ).toBeUndefined();
    s = run(s, "t.body", { id: "note:1", body: "x" }, { who: "import" }).state;
    expect(s.recs.get("note:1")!.body!.outside).toBe(true);
    s = run(s, "t.patch", { id: "note:1", fields: { body: { folder: "folder:notes-inbox" } } }).state;
    expect(s.recs.get("note:1")!.body!.outside).toBe(true);
  });
});

function defineOnce<A>(
  name: string,
  exec: (
    ctx: Parameters<NonNullable<ReturnType<typeof opDef>>["exec"]>[0],
    a: A,
  ) => ReturnType<NonNullable<ReturnType<typeof opDef>>["exec"]>,
) {
  if (!opDef(name)) defineOp({ name, label: name, mode: "offline", undoable: true, roles: ["web"], exec });
}

describe("defineOp", () => {
  it("refuses a second definition of a name", () => {
    expect(() =>
      defineOp({
        name: "t.create",
        label: "x",
        mode: "offline",
        undoable: true,
        roles: [],
        exec: () => undefined,
      }),
    ).toThrow("op t.create defined twice");
  });
});
