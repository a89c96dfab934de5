// Test support: a vault behind the real local backend (engine, vault check, notebook
// step, activity merge) with an in-memory save, and a tiny dispatcher with undo/redo.
import { notebookCommit } from "../notes/notebook-commit";
import { registerNotesOps } from "../notes/ops";
import { createLocalBackend, type LocalBackend } from "./backend/backend";
import { registerCatalogue } from "./engine/catalogue";
import { OpError } from "./engine/op-error";
import { seedVault } from "./records/seed";
import type { JournalEntry, OpArgs, VaultContent, VaultRecord, VaultState } from "./types";

export const T0 = "2026-03-01T10:00:00";

export interface Kit {
  backend: LocalBackend;
  state(): VaultState;
  content(): VaultContent;
  rec(id: string): VaultRecord | undefined;
  body(id: string): string | undefined;
  /** Runs an operation; resolves to the journal entry or throws the OpError. */
  run(op: string, args?: OpArgs, at?: string): Promise<JournalEntry>;
  /** The error an operation fails with (fails the test when it succeeds). */
  fail(op: string, args?: OpArgs, at?: string): Promise<OpError>;
  undo(at?: string): Promise<JournalEntry>;
  redo(at?: string): Promise<JournalEntry>;
  undoList: string[];
  saves: number;
}

let counter = 0;

const deeplyFrozen = new WeakSet<object>();

/**
 * Freezes a value and everything inside it, so a test fails at the first in-place edit of a
 * record, a body list or the vault content (the caches keyed by record object rely on none).
 */
export function deepFreeze<T>(value: T): T {
  if (typeof value !== "object" || value === null || deeplyFrozen.has(value)) return value;
  deeplyFrozen.add(value);
  for (const inner of Object.values(value)) deepFreeze(inner);
  return Object.freeze(value);
}

/** The state with every record deeply frozen. */
export function frozenState(state: VaultState): VaultState {
  for (const record of state.recs.values()) deepFreeze(record);
  return state;
}

export async function makeKit(
  extra: { recs?: VaultRecord[]; bodies?: [string, string][]; notebook?: unknown } = {},
): Promise<Kit> {
  registerCatalogue();
  registerNotesOps();
  const seeded = seedVault();
  const content: VaultContent = deepFreeze({
    ...seeded,
    recs: [...seeded.recs, ...(extra.recs ?? [])],
    bodies: [...seeded.bodies, ...(extra.bodies ?? [])],
    ...(extra.notebook !== undefined ? { notebook: extra.notebook as VaultContent["notebook"] } : {}),
  });
  let state: VaultState;
  const kit = {
    undoList: [] as string[],
    redoList: [] as string[],
    saves: 0,
  } as Kit & { redoList: string[] };
  const backend = createLocalBackend({
    content,
    save: async () => {
      kit.saves++;
    },
    access: {
      enabled: () => false,
      run: (task) => task(),
      load: async () => undefined,
      changed: () => undefined,
    },
    notebook: notebookCommit,
  });
  state = frozenState((await backend.init()).state);
  const submit = async (op: string, args: OpArgs, at: string) => {
    const call = {
      opId: `tx${String(++counter).padStart(6, "0")}`,
      op,
      args,
      at,
      actor: { who: "olin", device: "mac" },
    };
    const out = await backend.submit(call);
    if (out.kind === "rejected") throw out.error;
    state = frozenState(out.state);
    return out.entry;
  };
  kit.backend = backend;
  kit.state = () => state;
  kit.content = () => backend.snapshot();
  kit.rec = (id) => state.recs.get(id);
  kit.body = (id) => state.bodies.get(id);
  kit.run = async (op, args = {}, at = T0) => {
    const entry = await submit(op, args, at);
    if (entry.undoable) {
      kit.undoList.push(entry.txId);
      kit.redoList.length = 0;
    }
    return entry;
  };
  kit.fail = async (op, args = {}, at = T0) => {
    try {
      await kit.run(op, args, at);
    } catch (error) {
      if (error instanceof OpError) return error;
      throw error;
    }
    throw new Error(`${op} did not fail`);
  };
  kit.undo = async (at = T0) => {
    const txId = kit.undoList.pop();
    if (!txId) throw new Error("Nothing to undo");
    kit.redoList.push(txId);
    return submit("undo", { txId }, at);
  };
  kit.redo = async (at = T0) => {
    const txId = kit.redoList.pop();
    if (!txId) throw new Error("Nothing to redo");
    kit.undoList.push(txId);
    return submit("redo", { txId }, at);
  };
  return kit;
}

/** A note record in the inbox (or another folder) with optional extra fields. */
export function noteRecord(id: string, title: string, fields: Partial<VaultRecord> = {}): VaultRecord {
  return {
    id,
    type: "item",
    slug: id.slice(5),
    title,
    aliases: [],
    archived: null,
    created: "2026-01-01T00:00:00",
    createdBy: "manual",
    updated: "2026-01-01T00:00:00",
    updatedBy: "manual",
    body: { folder: "folder:notes-inbox" },
    ...fields,
  };
}

/** A notes folder record. */
export function folderRecord(id: string, title: string, fields: Partial<VaultRecord> = {}): VaultRecord {
  return {
    id,
    type: "folder",
    slug: id.slice(7),
    title,
    aliases: [],
    archived: null,
    created: "2026-01-01T00:00:00",
    createdBy: "manual",
    updated: "2026-01-01T00:00:00",
    updatedBy: "manual",
    tree: "notes",
    parent: "folder:notes-inbox",
    dir: id.slice(7),
    locked: false,
    ...fields,
  };
}
