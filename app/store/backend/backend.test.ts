import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { createLocalBackend, JOURNAL_LIMIT, type LocalBackend } from "./backend";
import { currentStorage } from "./backend-storage";
import { contentHash } from "../records/content-hash";
import { defineOp, undefineOp } from "../engine/op-registry";
import type { NotebookDoc, OpCall, VaultContent, VaultRecord, VaultState } from "../types";
import { makeState } from "../records/state";
import { VaultStore } from "../../vault/vault-store";
import { memoryStorage, type MemoryStorage } from "../../vault/vault-memory";
import { newVaultKey } from "../../vault/vault-crypto";
import { serialiseEnvelope } from "../../vault/envelope";
import { sealVault } from "../../vault/vault-crypto";

const FOLDER = "folder:inbox";
const T0 = "2026-03-01T10:00";

function folder(): VaultRecord {
  return {
    id: FOLDER,
    type: "folder",
    slug: "vault",
    title: "Vault",
    aliases: [],
    archived: null,
    created: T0,
    createdBy: "olin",
    updated: T0,
    updatedBy: "olin",
    tree: "notes",
    parent: null,
    dir: "vault",
    locked: false,
    role: "inbox",
  };
}

function seed(): VaultContent {
  return {
    version: 2,
    recs: [folder()],
    bodies: [],
    activity: [],
    meta: { schemaVersion: 4, seedVersion: 1, rev: 1, origin: "test", writes: 0 },
    prefs: { theme: "light" },
  };
}

const NOTE_OP = "test.note.put";
const TOUCH_OP = "test.nothing";
const NOTEBOOK_OP = "vanta.test.put";
const BAD_OP = "test.bad";

beforeAll(() => {
  defineOp({
    name: NOTE_OP,
    label: "Put",
    mode: "offline",
    undoable: true,
    roles: ["web"],
    exec: (ctx, args: { id: string; title: string; body?: string }) => {
      if (ctx.get(args.id)) ctx.patch(args.id, { title: args.title });
      else
        ctx.create({
          id: args.id,
          type: "item",
          slug: args.id.slice(5),
          title: args.title,
          body: { folder: FOLDER },
        });
      if (args.body !== undefined) ctx.setBody(args.id, args.body);
      ctx.log("edited", args.id, `Edited ${args.id}`);
    },
  });
  defineOp({
    name: TOUCH_OP,
    label: "Nothing",
    mode: "offline",
    undoable: true,
    roles: ["web"],
    exec: () => undefined,
  });
  defineOp({
    name: NOTEBOOK_OP,
    label: "Notebook",
    mode: "offline",
    undoable: false,
    roles: ["web"],
    exec: () => undefined,
  });
  defineOp({
    name: BAD_OP,
    label: "Bad",
    mode: "offline",
    undoable: true,
    roles: ["web"],
    // A body for a record that does not exist: the full check refuses the new content.
    exec: (ctx) => ctx.setBody("note:ghost", "boo"),
  });
});
afterAll(() => {
  for (const name of [NOTE_OP, TOUCH_OP, NOTEBOOK_OP, BAD_OP]) undefineOp(name);
});

let counter = 0;
function call(op: string, args: Record<string, unknown> = {}): OpCall {
  counter += 1;
  return { opId: `tx-${counter}`, op, args, at: T0, actor: { who: "olin" } };
}

function soloAccess() {
  return {
    enabled: () => false,
    run: <T>(task: () => Promise<T>) => task(),
    load: async () => undefined,
    changed: () => undefined,
  };
}

describe("one window", () => {
  let saved: VaultContent[];
  let failNext: Error | null;
  let backend: LocalBackend;

  beforeEach(() => {
    saved = [];
    failNext = null;
    backend = createLocalBackend({
      content: seed(),
      access: soloAccess(),
      save: async (content) => {
        await Promise.resolve();
        if (failNext) {
          const e = failNext;
          failNext = null;
          throw e;
        }
        saved.push(structuredClone(content));
      },
    });
  });

  it("runs calls in order, each on the result of the one before", async () => {
    const a = backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent", body: "first" }));
    const b = backend.submit(call(NOTE_OP, { id: "note:a", title: "Flat rent" }));
    const [ra, rb] = await Promise.all([a, b]);
    expect(ra.kind).toBe("applied");
    expect(rb.kind).toBe("applied");
    expect(saved).toHaveLength(2);
    const last = saved[1]!;
    expect(last.recs.map((r) => r.id)).toEqual([FOLDER, "note:a"]);
    expect(last.recs[1]!.title).toBe("Flat rent");
    expect(last.bodies).toEqual([["note:a", "first"]]);
    expect(last.meta.writes).toBe(2);
    expect(last.meta.rev).toBe(rb.kind === "applied" ? rb.state.rev : -1);
    // Two edits of the same record within five minutes merge into one activity entry.
    expect(last.activity).toHaveLength(1);
    expect(backend.activity("note:a")[0]!.tx).toBe(rb.kind === "applied" ? rb.entry.txId : "");
  });

  it("writes nothing for an operation that changes nothing", async () => {
    const out = await backend.submit(call(TOUCH_OP));
    expect(out.kind).toBe("applied");
    expect(saved).toHaveLength(0);
    expect(backend.snapshot().meta.writes).toBe(0);
  });

  it("commits a notebook operation without record changes, with the notebook step's result", async () => {
    const notebook: NotebookDoc = { attachments: [], history: [], templates: [{ id: "t" }], views: [] };
    const withStep = createLocalBackend({
      content: seed(),
      access: soloAccess(),
      save: async (c) => void saved.push(structuredClone(c)),
      notebook: {
        isNotebookOp: (name) => name === NOTEBOOK_OP,
        step: ({ call }) => (call.op === NOTEBOOK_OP ? notebook : undefined),
      },
    });
    expect((await withStep.submit(call(NOTEBOOK_OP))).kind).toBe("applied");
    expect(saved).toHaveLength(1);
    expect(saved[0]!.notebook).toEqual(notebook);
  });

  it("keeps state, content and journal when the save fails, and the queue goes on", async () => {
    await backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }));
    const before = backend.snapshot();
    failNext = new Error("Save failed. Check free space and export a backup.");
    const failed = await backend.submit(call(NOTE_OP, { id: "note:b", title: "Food" }));
    expect(failed).toMatchObject({
      kind: "rejected",
      error: { code: "invalid", message: "Save failed. Check free space and export a backup." },
    });
    expect(backend.snapshot()).toEqual(before);
    expect(backend.loadBody("note:b")).toBe("");
    const next = await backend.submit(call(NOTE_OP, { id: "note:c", title: "Fuel" }));
    expect(next.kind).toBe("applied");
    if (next.kind === "applied") {
      expect(next.state.recs.has("note:b")).toBe(false);
      expect(next.state.recs.has("note:c")).toBe(true);
    }
  });

  it("rejects content the full check refuses, with the check's message", async () => {
    const out = await backend.submit(call(BAD_OP));
    expect(out).toMatchObject({ kind: "rejected", error: { code: "invalid", message: "Invalid body" } });
    expect(saved).toHaveLength(0);
  });

  it("refuses a stale body base with a conflict, and accepts the current etag", async () => {
    await backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent", body: "v1" }));
    const stale = await backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }));
    expect(stale.kind).toBe("applied");
    const conflict = await backend.submit({
      ...call("body.set", { id: "note:a", body: "x", base: contentHash("old") }),
    });
    expect(conflict).toMatchObject({
      kind: "rejected",
      error: {
        code: "conflict",
        message: "This note changed while you were editing. Your draft is still available.",
      },
    });
  });

  it("refuses a cross-device context and everything after close", async () => {
    expect(await backend.submit(call(TOUCH_OP), { device: "x" })).toMatchObject({
      kind: "rejected",
      error: { code: "forbidden", message: "Cross-device operations are unavailable" },
    });
    await backend.init();
    expect(currentStorage()?.name).toBe("vanta-encrypted");
    backend.close();
    expect(currentStorage()).toBeNull();
    expect(await backend.submit(call(TOUCH_OP))).toMatchObject({
      kind: "rejected",
      error: { code: "locked", message: "Vault is locked" },
    });
    await expect(backend.savePrefs({ theme: "dark" })).rejects.toThrow("Vault is locked");
  });

  it("keeps the newest 256 undoable transactions", async () => {
    const ids: string[] = [];
    for (let i = 0; i < JOURNAL_LIMIT + 1; i++) {
      const c = call(NOTE_OP, { id: "note:a", title: `T${i}` });
      ids.push(c.opId);
      void backend.submit(c);
    }
    await backend.idle();
    expect(backend.journal(ids[0]!)).toBeUndefined();
    expect(backend.journal(ids[1]!)).toBeDefined();
    expect(backend.journal(ids[JOURNAL_LIMIT]!)).toBeDefined();
  });

  it("refuses the wider product's storage actions", async () => {
    await backend.init();
    const handle = currentStorage()!;
    await expect(handle.clear()).rejects.toThrow("This action is unavailable in this local app");
    await expect(handle.putValue("k", 1)).rejects.toThrow("This action is unavailable in this local app");
    await expect(handle.switchTo("server")).rejects.toThrow("Encrypted storage is fixed");
    await expect(backend.exportAll()).rejects.toThrow("This action is unavailable in this local app");
    expect(backend.status.get()).toEqual({
      online: true,
      pending: 0,
      locked: false,
      channel: "vanta-encrypted",
    });
    backend.close();
  });
});

// Two windows on one stored vault: real sealing (few iterations), an in-memory store
// with the same compare-and-swap, and a lock that admits one task at a time.
describe("windows sharing the vault", () => {
  let storage: MemoryStorage;
  let key: CryptoKey;
  let salt: string;
  const lockQueue = new Map<string, Promise<unknown>>();
  const locks = {
    request: (name: string, _opts: unknown, cb: () => Promise<unknown>) => {
      const prev = lockQueue.get(name) ?? Promise.resolve();
      const run = prev.then(cb, cb);
      lockQueue.set(
        name,
        run.catch(() => undefined),
      );
      return run;
    },
  } as unknown as LockManager;

  beforeEach(async () => {
    ({ key, salt } = await newVaultKey("correct horse battery", { iterations: 1000 }));
    storage = memoryStorage({ current: serialiseEnvelope(await sealVault(seed(), key, salt, "money")) });
  });

  async function openWindow(shared: boolean) {
    const vault = new VaultStore({ storage, kind: "money", locks });
    // The stored vault is its base and the journal over it.
    const { content } = await vault.open((await storage.readStored())!, key);
    const notices: string[] = [];
    const session = { closed: false, changed: () => notices.push("changed") };
    if (shared) vault.attachSession(session);
    const remote: number[] = [];
    const reloads: boolean[] = [];
    const backend = createLocalBackend({
      content,
      save: vault.save,
      access: vault.access,
      loaded: (_c, fromOther) => reloads.push(fromOther),
    });
    backend.onRemote((s) => remote.push(s.rev));
    return { vault, backend, notices, remote, reloads };
  }

  it("a change in one window reaches the other on its next task, and nothing is overwritten", async () => {
    const a = await openWindow(true);
    const b = await openWindow(true);
    const own = call(NOTE_OP, { id: "note:own", title: "Mine" });
    // B's own earlier change, made before A's, keeps its journal entry across the reload.
    expect((await b.backend.submit(own)).kind).toBe("applied");
    await a.backend.refresh();
    expect((await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }))).kind).toBe("applied");
    expect(a.notices).toEqual(["changed"]);
    await b.backend.refresh();
    expect(b.remote).toHaveLength(1);
    expect(b.backend.journal(own.opId)).toBeDefined();
    expect(b.backend.loadBody("note:a")).toBe("");
    const out = await b.backend.submit(call(NOTE_OP, { id: "note:b", title: "Food" }));
    expect(out.kind).toBe("applied");
    if (out.kind === "applied")
      expect([...out.state.recs.keys()]).toEqual([FOLDER, "note:own", "note:a", "note:b"]);
    // A reads B's write in turn before its own next change.
    const again = await a.backend.submit(call(NOTE_OP, { id: "note:c", title: "Fuel" }));
    if (again.kind === "applied") expect(again.state.recs.size).toBe(5);
    expect(storage.writes).toBe(4);
  });

  it("a state read in from another window's entries is the one the whole content builds", async () => {
    const a = await openWindow(true);
    const b = await openWindow(true);
    const states: VaultState[] = [];
    b.backend.onRemote((s) => states.push(s));
    await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent", body: "Paid by card" }));
    await a.backend.submit(call(NOTE_OP, { id: "note:b", title: "Food" }));
    await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent, March", body: "" }));
    await b.backend.refresh();
    const content = b.backend.snapshot();
    const whole = makeState(content.recs, content.bodies, content.meta.rev);
    const caught = states.at(-1)!;
    expect([...caught.recs]).toEqual([...whole.recs]);
    expect([...caught.bodies]).toEqual([...whole.bodies]);
    expect([...caught.etags]).toEqual([...whole.etags]);
    expect(caught.rev).toBe(whole.rev);
  });

  it("a failing loaded callback neither fails a stored change nor keeps the state behind the content", async () => {
    const a = await openWindow(true);
    const vault = new VaultStore({ storage, kind: "money", locks });
    const { content } = await vault.open((await storage.readSealed())!, key);
    vault.attachSession({ closed: false, changed: () => undefined });
    const b = createLocalBackend({
      content,
      save: vault.save,
      access: vault.access,
      loaded: () => {
        throw new Error("the workspace's copies broke");
      },
    });
    const remote: number[] = [];
    b.onRemote((s) => remote.push(s.rev));
    const own = await b.submit(call(NOTE_OP, { id: "note:b", title: "Food" }));
    expect(own.kind).toBe("applied");
    await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }));
    // B reads A's write in; its listeners get the new state even though `loaded` threw.
    await b.refresh();
    expect(remote).toHaveLength(1);
    const next = await b.submit(call(NOTE_OP, { id: "note:c", title: "Fuel" }));
    if (next.kind !== "applied") throw new Error("expected applied");
    expect([...next.state.recs.keys()]).toEqual([FOLDER, "note:b", "note:a", "note:c"]);
    expect(b.snapshot().recs.map((r) => r.id)).toEqual([FOLDER, "note:b", "note:a", "note:c"]);
  });

  it("without a session, the second writer gets the compare-and-swap conflict and keeps its state", async () => {
    const a = await openWindow(false);
    const b = await openWindow(false);
    await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }));
    const stored = storage.current;
    const out = await b.backend.submit(call(NOTE_OP, { id: "note:b", title: "Food" }));
    expect(out).toMatchObject({
      kind: "rejected",
      error: { code: "invalid", message: "Another window changed this vault. Lock and unlock to reload it." },
    });
    expect(storage.current).toBe(stored);
    expect(b.backend.snapshot().recs).toHaveLength(1);
  });

  it("merges preference changes of two windows saved at once", async () => {
    const a = await openWindow(true);
    const b = await openWindow(true);
    const base = a.backend.prefs();
    await Promise.all([
      a.backend.savePrefs({ ...base, theme: "dark" }, base),
      b.backend.savePrefs({ ...base, device: "desk" }, base),
    ]);
    const c = await openWindow(true);
    expect(c.backend.prefs()).toEqual({ theme: "dark", device: "desk" });
  });

  it("another window's preference write is read in without telling the state's listeners", async () => {
    const a = await openWindow(true);
    const b = await openWindow(true);
    await a.backend.savePrefs({ ...a.backend.prefs(), theme: "dark" });
    await b.backend.refresh();
    expect(b.reloads).toEqual([true]);
    expect(b.backend.prefs()).toEqual({ theme: "dark" });
    expect(b.remote).toEqual([]);
    // A record change after it is told again.
    await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }));
    await b.backend.refresh();
    expect(b.remote).toHaveLength(1);
  });

  it("removes a preference whose new value is undefined", async () => {
    const a = await openWindow(true);
    await a.backend.savePrefs({ theme: undefined });
    const c = await openWindow(true);
    expect(c.backend.prefs()).toEqual({});
  });

  it("fails a task when the stored vault is gone", async () => {
    const a = await openWindow(true);
    storage.current = null;
    const out = await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }));
    expect(out).toMatchObject({ kind: "rejected", error: { message: "The vault is no longer available" } });
    await expect(a.backend.refresh()).rejects.toThrow("The vault is no longer available");
  });

  it("a failed write leaves the stored text and the window's known text as they were", async () => {
    const a = await openWindow(true);
    const before = storage.current;
    storage.failNextWrite = true;
    const out = await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }));
    expect(out).toMatchObject({
      kind: "rejected",
      error: { message: "Save failed. Check free space and export a backup." },
    });
    expect(storage.current).toBe(before);
    expect(a.vault.sealed).toBe(before);
    expect((await a.backend.submit(call(NOTE_OP, { id: "note:a", title: "Rent" }))).kind).toBe("applied");
  });
});
