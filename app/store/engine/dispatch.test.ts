import { beforeAll, describe, expect, it, vi } from "vitest";
import { createDispatcher, fillIdArgs, routeAfterUndo, type DispatchResult } from "./dispatch";
import { execOp } from "./engine";
import { registerEngineOps } from "./engine-ops";
import { registerTestOps } from "./test-support";
import { OpError, toOpError } from "./op-error";
import { defineOp, opDef } from "./op-registry";
import { seedVault } from "../records/seed";
import { checkVault } from "../backend/vault-check";
import { createToastQueue, undoEnabled, type Timers } from "../registries/toasts";
import { createWindowStore } from "../registries/window-store";
import type { Backend, JournalEntry, OpCall, SubmitOutcome, VaultState } from "../types";

beforeAll(() => {
  registerEngineOps();
  registerTestOps();
  if (!opDef("t.guarded")) {
    defineOp({
      name: "t.guarded",
      label: "Guarded",
      mode: "offline",
      protected: true,
      undoable: false,
      roles: ["web"],
      exec: () => undefined,
    });
  }
  if (!opDef("t.web.online")) {
    defineOp({
      name: "t.web.online",
      label: "Sync",
      mode: "online",
      undoable: true,
      roles: ["web"],
      exec: () => undefined,
    });
  }
});

/** The transaction id of a call that must have succeeded. */
function txOf(done: DispatchResult): string {
  if (!done.ok) throw done.error;
  return done.entry.txId;
}

class ManualTimers implements Timers {
  t = 0;
  private jobs = new Map<number, { at: number; fn: () => void }>();
  private next = 1;
  now = () => this.t;
  set = (fn: () => void, ms: number) => {
    const id = this.next++;
    this.jobs.set(id, { at: this.t + ms, fn });
    return id;
  };
  clear = (h: unknown) => void this.jobs.delete(h as number);
  advance(ms: number) {
    this.t += ms;
    for (const [id, job] of [...this.jobs]) {
      if (job.at <= this.t) {
        this.jobs.delete(id);
        job.fn();
      }
    }
  }
}

function fakeBackend(initial: VaultState) {
  let state = initial;
  const journal = new Map<string, JournalEntry>();
  const calls: OpCall[] = [];
  const backend: Backend = {
    kind: "local",
    status: {
      get: () => ({ online: true, pending: 0, locked: false, channel: "vanta-encrypted" }),
      subscribe: () => () => {},
    },
    journal: (id) => journal.get(id),
    init: async () => ({ state, activityCount: 0 }),
    async submit(call): Promise<SubmitOutcome> {
      calls.push(call);
      try {
        const out = execOp(state, call, {
          now: call.at,
          actor: call.actor,
          journal: (id) => journal.get(id),
        });
        state = out.state;
        if (out.entry.undoable) journal.set(out.entry.txId, out.entry);
        return { kind: "applied", state: out.state, entry: out.entry };
      } catch (e) {
        return { kind: "rejected", error: toOpError(e) };
      }
    },
    onRemote: () => () => {},
    loadBody: (id) => state.bodies.get(id) ?? "",
    activity: () => [],
    stepUp: async (label) => label !== "Guarded",
    exportAll: async () => {
      throw new Error("This action is unavailable in this local app");
    },
  };
  return { backend, calls, journal, state: () => state };
}

function setup() {
  const store = createWindowStore();
  const initial = checkVault(seedVault());
  store.setState(initial);
  const timers = new ManualTimers();
  const toasts = createToastQueue(timers);
  const fake = fakeBackend(initial);
  const navigate = vi.fn();
  let route = "";
  let ids = 0;
  const d = createDispatcher({
    store,
    toasts,
    navigate,
    clock: { iso: "2026-03-02T10:00:00" },
    actor: () => ({ who: "olin", device: "desk" }),
    currentRoute: () => route,
    newId: () => `id${String(++ids).padStart(3, "0")}`,
  });
  d.setBackend(fake.backend);
  return { d, store, toasts, timers, fake, navigate, setRoute: (r: string) => (route = r) };
}

describe("dispatch", () => {
  it("stamps the call, installs the state, keeps the undo entry and shows the toast", async () => {
    const { d, store, toasts, fake } = setup();
    const version = store.get().version;
    const entry = await d.dispatch("t.create", { title: "Rent" });
    expect(fake.calls[0]).toMatchObject({
      op: "t.create",
      at: "2026-03-02T10:00:00",
      actor: { who: "olin", device: "desk" },
      args: { id: "id001", title: "Rent" },
      opId: "id002",
    });
    expect(store.get().state.recs.has("id001")).toBe(true);
    expect(store.get().version).toBe(version + 1);
    expect(d.undoList()).toEqual([txOf(entry)]);
    expect(toasts.list()).toMatchObject([
      { text: "Created Rent", name: "Rent", undoTx: txOf(entry), tone: "info" },
    ]);
  });

  it("navigates only when asked, and stays quiet when asked", async () => {
    const { d, toasts, navigate } = setup();
    await d.dispatch("t.create", { id: "note:a", title: "A" }, { quiet: true });
    expect(toasts.list()).toEqual([]);
    expect(navigate).not.toHaveBeenCalled();
    await d.dispatch("t.create", { id: "note:b", title: "B" }, { nav: true });
    expect(navigate).toHaveBeenCalledWith("#/notes/b");
  });

  it("runs rules without undo entry, toast or navigation", async () => {
    const { d, toasts, store, navigate } = setup();
    expect(
      await d.dispatch("t.create", { id: "note:a", title: "A" }, { rule: true, nav: true }),
    ).toMatchObject({
      ok: true,
    });
    expect(navigate).not.toHaveBeenCalled();
    expect(store.get().state.recs.get("note:a")!.createdBy).toBe("rule");
    expect(d.undoList()).toEqual([]);
    expect(toasts.list()).toEqual([]);
  });

  it("returns errors with their field to a caller that shows them, else shows an error toast", async () => {
    const { d, toasts } = setup();
    await d.dispatch("t.create", { id: "note:a", title: "A" }, { quiet: true });
    const failed = await d.dispatch("t.patch", { id: "note:a", fields: { title: "" } }, { errors: "caller" });
    expect(failed).toMatchObject({
      ok: false,
      cancelled: false,
      error: { code: "invalid", message: "An item needs a title", field: "title" },
    });
    expect(toasts.list()).toEqual([]);
    await d.dispatch("t.patch", { id: "note:a", fields: { title: "" } });
    expect(toasts.list().at(-1)).toMatchObject({ text: "An item needs a title", tone: "error" });
    expect(await d.dispatch("no.such", {}, { errors: "caller" })).toMatchObject({
      ok: false,
      error: { code: "invalid", message: "Unknown action no.such" },
    });
  });

  it("reports a refused confirmation as cancelled, with no toast", async () => {
    const { d, toasts, fake } = setup();
    expect(await d.dispatch("t.guarded", {})).toMatchObject({ ok: false, cancelled: true });
    expect(fake.calls).toEqual([]);
    expect(toasts.list()).toEqual([]);
  });

  it("refuses online operations while offline, and everything without a backend", async () => {
    const { d, store } = setup();
    store.update({ status: { online: false, pending: 0, locked: false, channel: "" } });
    expect(await d.dispatch("t.web.online", {}, { errors: "caller" })).toMatchObject({
      ok: false,
      error: { code: "needs-connection", message: "Needs connection" },
    });
    d.setBackend(null);
    const locked = await d.dispatch("t.create", { title: "x" }, { errors: "caller" });
    expect(!locked.ok && locked.error).toBeInstanceOf(OpError);
  });

  it("keeps at most 100 undo entries and a new transaction empties the redo list", async () => {
    const { d } = setup();
    await d.dispatch("t.create", { id: "note:a", title: "A" });
    const txs: string[] = [];
    for (let i = 0; i < 101; i++)
      txs.push(txOf(await d.dispatch("t.patch", { id: "note:a", fields: { title: `A${i}` } })));
    expect(d.undoList()).toHaveLength(100);
    expect(d.undoList()[0]).toBe(txs[1]);
    await d.undo();
    expect(d.redoList()).toEqual([txs[100]]);
    await d.dispatch("t.patch", { id: "note:a", fields: { title: "new" } });
    expect(d.redoList()).toEqual([]);
  });
});

describe("undo and redo lists", () => {
  it("says when there is nothing to undo or redo", async () => {
    const { d, toasts } = setup();
    await d.undo();
    await d.redo();
    expect(toasts.list().map((t) => t.text)).toEqual(["Nothing to undo", "Nothing to redo"]);
  });

  it("undoes quietly, shows the result without Undo, and redo moves it back", async () => {
    const { d, toasts, store } = setup();
    const created = await d.dispatch("t.create", { id: "note:a", title: "Rent" });
    await d.undo();
    expect(store.get().state.recs.has("note:a")).toBe(false);
    expect(d.undoList()).toEqual([]);
    expect(d.redoList()).toEqual([txOf(created)]);
    expect(toasts.list().at(-1)).toEqual({
      id: expect.any(Number),
      text: "Undone: Created Rent",
      tone: "info",
    });
    await d.redo();
    expect(store.get().state.recs.has("note:a")).toBe(true);
    expect(d.undoList()).toEqual([txOf(created)]);
    expect(toasts.list().at(-1)!.text).toBe("Redone: Created Rent");
  });

  it("undo of a given transaction moves it and everything after it to the redo list", async () => {
    const { d } = setup();
    const a = await d.dispatch("t.create", { id: "note:a", title: "A" });
    const b = await d.dispatch("t.create", { id: "note:b", title: "B" });
    const c = await d.dispatch("t.create", { id: "note:c", title: "C" });
    await d.undo(txOf(a));
    expect(d.undoList()).toEqual([]);
    expect(d.redoList()).toEqual([txOf(c), txOf(b), txOf(a)]);
  });

  it("moves the lists even when the undo fails", async () => {
    const { d, fake, toasts } = setup();
    const a = await d.dispatch("t.create", { id: "note:a", title: "A" });
    fake.journal.clear();
    await d.undo();
    expect(d.redoList()).toEqual([txOf(a)]);
    expect(toasts.list().at(-1)).toMatchObject({ text: "Undo is no longer available", tone: "error" });
  });

  it("navigates after an undo", async () => {
    const { d, navigate, setRoute } = setup();
    await d.dispatch("t.create", { id: "note:a", title: "A" });
    setRoute("#/notes/a?tab=history");
    await d.undo();
    expect(navigate).toHaveBeenLastCalledWith("#/notes/f/notes-inbox");
    await d.dispatch("t.create", { id: "note:b", title: "B" });
    await d.dispatch("t.delete", { id: "note:b" });
    setRoute("#/inbox");
    await d.undo();
    expect(navigate).toHaveBeenLastCalledWith("#/notes/b");
  });
});

describe("routeAfterUndo", () => {
  it("falls back to #/notes for a note whose folder is gone and skips a nav to a removed record", () => {
    const state = checkVault(seedVault());
    const rec = {
      id: "note:x",
      type: "item",
      slug: "x",
      title: "X",
      aliases: [],
      archived: null,
      created: "",
      updated: "",
      createdBy: "",
      updatedBy: "",
      body: { folder: "folder:gone" },
    };
    const entry: JournalEntry = {
      txId: "t",
      op: "t.create",
      actor: { who: "olin" },
      at: "",
      changes: [{ kind: "rec", id: "note:x", before: null, after: rec }],
      undoable: true,
      activity: [],
      nav: "#/notes/x",
    };
    expect(routeAfterUndo(entry, state, "#/notes/x")).toBe("#/notes");
    expect(routeAfterUndo(entry, state, "#/inbox")).toBeUndefined();
    expect(routeAfterUndo({ ...entry, nav: "#/money" }, state, "#/inbox")).toBe("#/money");
  });
});

describe("fillIdArgs", () => {
  const gen = () => "ID";
  it.each([
    [
      "page.create",
      ["id", "boundFolderId"],
      { type: "place" },
      { type: "place", id: "place:ID", boundFolderId: "folder:ID" },
    ],
    ["page.create", ["id", "boundFolderId"], { type: "note" }, { type: "note", id: "note:ID" }],
    ["folder.create", ["id"], {}, { id: "folder:ID" }],
    ["todo.toggle", ["nextId"], {}, { nextId: "todo:ID" }],
    ["note.meeting", ["id"], {}, { id: "note:ID" }],
    ["item.create", ["id"], {}, { id: "ID" }],
    ["item.create", ["id"], { id: "note:given" }, { id: "note:given" }],
  ])("%s %j", (op, ids, args, want) => {
    expect(fillIdArgs(op, ids, args, gen)).toEqual(want);
  });
});

describe("toasts", () => {
  it("shows at most three; a fourth pushes out the oldest", () => {
    const q = createToastQueue(new ManualTimers());
    for (const text of ["a", "b", "c", "d"]) q.show({ text });
    expect(q.list().map((t) => t.text)).toEqual(["b", "c", "d"]);
  });

  it("keeps the emphasised name only when the text contains it", () => {
    const q = createToastQueue(new ManualTimers());
    q.show({ text: "Deleted Rent", name: "Rent" });
    q.show({ text: "Deleted Rent", name: "Food" });
    expect(q.list().map((t) => t.name)).toEqual(["Rent", undefined]);
  });

  it("closes after 6 s, pauses on hover and focus, resumes with at least 800 ms", () => {
    const timers = new ManualTimers();
    const q = createToastQueue(timers);
    const id = q.show({ text: "x" });
    timers.advance(5900);
    q.pause(id, "hover");
    q.pause(id, "focus");
    timers.advance(60_000);
    expect(q.list()).toHaveLength(1);
    q.resume(id, "hover");
    timers.advance(60_000);
    expect(q.list()).toHaveLength(1); // still focused
    q.resume(id, "focus");
    timers.advance(799);
    expect(q.list()).toHaveLength(1);
    timers.advance(1);
    expect(q.list()).toHaveLength(0);

    const other = q.show({ text: "y", duration: 2000 });
    timers.advance(500);
    q.pause(other);
    q.resume(other);
    timers.advance(1499);
    expect(q.list()).toHaveLength(1);
    timers.advance(1);
    expect(q.list()).toHaveLength(0);
  });

  it("enables Undo only for the newest undo entry", async () => {
    const { d, toasts } = setup();
    await d.dispatch("t.create", { id: "note:a", title: "A" });
    await d.dispatch("t.create", { id: "note:b", title: "B" });
    const [first, second] = toasts.list();
    expect(undoEnabled(first!, d.undoList())).toBe(false);
    expect(undoEnabled(second!, d.undoList())).toBe(true);
  });
});
