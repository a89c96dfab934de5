// The local backend: the one place where operations become durable. Calls run one
// after another; while windows share the vault each task holds the cross-window
// write lock and first reads in the newest stored vault; every commit checks the
// whole new content, seals and writes it (compare-and-swap), then tells the others.
//
//   const backend = createLocalBackend({ content, save: vault.save, access: vault.access, loaded });
//   const { state } = await backend.init();
//   const outcome = await backend.submit(call);   // { kind: "applied", state, entry } | { kind: "rejected", error }
//   backend.onRemote((state) => store.install(state));
//   await backend.savePrefs({ ...backend.prefs(), theme: "dark" });
//   backend.close();
import { activityOf, mergeActivity } from "../activity/activity";
import {
  encryptedStorage,
  setCurrentStorage,
  currentStorage,
  UNAVAILABLE,
  type StorageHandle,
} from "./backend-storage";
import { markChecked } from "./backend-checked";
import { contentHash } from "../records/content-hash";
import { mergeKeyed } from "../records/list-index";
import { execOp } from "../engine/engine";
import { OpError, toOpError } from "../engine/op-error";
import { resolveRecord } from "../records/records";
import { textArg } from "../records/text";
import { applyChanges as applyStateChanges, emptyState, makeState } from "../records/state";
import { contentChange } from "../records/content-change";
import { isPlainObject } from "../records/plain-object";
import type {
  ActivityEntry,
  Backend,
  BackendStatus,
  BodyPair,
  Change,
  JournalEntry,
  NotebookDoc,
  OpCall,
  Prefs,
  Subscribable,
  SubmitOutcome,
  VaultContent,
  VaultMeta,
  VaultRecord,
  VaultState,
} from "../types";
import { carryValidation, checkVault, validateCommit } from "./vault-check";

export const JOURNAL_LIMIT = 256;
export const LOCKED = "Vault is locked";
export const CROSS_DEVICE = "Cross-device operations are unavailable";
export const STALE_BODY = "This note changed while you were editing. Your draft is still available.";
export const UNSUPPORTED_VALUE = "Unsupported local value";

/** The window-session access (the vault store's `access`). */
export interface BackendAccess {
  enabled(): boolean;
  run<T>(task: () => Promise<T>): Promise<T>;
  load(): Promise<VaultContent | undefined>;
  changed(): void;
}

/** What one commit writes. */
export interface CommitBatch {
  put: VaultRecord[];
  del: string[];
  bodies: BodyPair[];
  delBodies: string[];
  activity: ActivityEntry[];
  meta?: Partial<VaultMeta>;
  values?: [string, unknown][];
}

/**
 * The notebook step of a commit (notebook operations and memo revisions): the new
 * notebook, or undefined when the stored one stays. Throws to refuse the operation.
 */
export type NotebookStep = (input: {
  notebook: NotebookDoc | undefined;
  call: OpCall;
  entry: JournalEntry | undefined;
  /** The state before the operation and after it. */
  before: VaultState;
  after: VaultState | undefined;
}) => NotebookDoc | undefined;

export interface BackendOptions {
  content: VaultContent;
  save: (content: VaultContent) => Promise<void>;
  /** Readies `save` for the backend's copy of the content in idle time; returns the stop. */
  primeSave?: (content: VaultContent) => () => void;
  /** Told of every new content; `fromOtherWindow` is set for reloads. */
  loaded?: (content: VaultContent, fromOtherWindow: boolean) => void;
  access: BackendAccess;
  /**
   * The notebook part of a commit, passed in by the host (the notes layer owns it):
   * which operations commit even when they change no record, and the new notebook.
   * Without it, the stored notebook stays as it is.
   */
  notebook?: NotebookCommit;
}

export interface NotebookCommit {
  isNotebookOp: (name: string) => boolean;
  step: NotebookStep;
}

export interface LocalBackend extends Backend {
  snapshot(): VaultContent;
  prefs(): Prefs;
  savePrefs(next: Prefs, base?: Prefs): Promise<void>;
  refresh(): Promise<void>;
  idle(): Promise<void>;
  /** How many submitted operations have ended refused since the backend opened. */
  refusedEdits(): number;
  close(): void;
  readonly closed: boolean;
}

const STATUS: BackendStatus = Object.freeze({
  online: true,
  pending: 0,
  locked: false,
  channel: "vanta-encrypted",
});

const fixedStatus: Subscribable<BackendStatus> = {
  get: () => STATUS,
  subscribe(listener) {
    listener(STATUS);
    return () => undefined;
  },
};

/** A private copy: the lists and small objects are copied; records and bodies are never mutated in place. */
function privateCopy(content: VaultContent): VaultContent {
  const copy: VaultContent = {
    ...content,
    recs: content.recs.slice(),
    bodies: content.bodies.map(([id, text]) => [id, text] as BodyPair),
    activity: content.activity.slice(),
    meta: { ...content.meta },
    prefs: structuredClone(content.prefs),
  };
  carryValidation(content, copy);
  return copy;
}

function lockedError(): OpError {
  return new OpError("locked", LOCKED);
}

/** Records keep their order: a put replaces the one with its id or is appended; dropped ids go. */
export function mergeById<T>(
  list: readonly T[],
  idOf: (item: T) => string,
  put: readonly T[],
  del: readonly string[],
): T[] {
  return mergeKeyed(list, idOf, put, del);
}

/** The commit batch of one operation's net changes. */
export function batchOf(entry: JournalEntry, state: VaultState, writes: number): CommitBatch {
  const batch: CommitBatch = { put: [], del: [], bodies: [], delBodies: [], activity: entry.activity };
  for (const change of entry.changes) {
    if (change.kind === "rec") {
      if (change.after) batch.put.push(change.after);
      else batch.del.push(change.id);
    } else if (change.after === null) {
      batch.delBodies.push(change.id);
    } else {
      batch.bodies.push([change.id, change.after]);
    }
  }
  batch.meta = { rev: state.rev, writes: writes + 1 };
  return batch;
}

/** Builds the content a batch leads to (without the notebook step). */
export function applyBatch(content: VaultContent, batch: CommitBatch): VaultContent {
  if (batch.values !== undefined) throw new Error(UNSUPPORTED_VALUE);
  return {
    ...content,
    recs: mergeById(content.recs, (r) => r.id, batch.put, batch.del),
    bodies: mergeById(content.bodies, (b) => b[0], batch.bodies, batch.delBodies),
    activity: batch.activity.length > 0 ? mergeActivity(content.activity, batch.activity) : content.activity,
    meta: { ...content.meta, ...batch.meta } as VaultMeta,
  };
}

/** The keys whose JSON text differs between two preference objects. */
export function changedKeys(base: Prefs, next: Prefs): string[] {
  const keys = new Set([...Object.keys(base), ...Object.keys(next)]);
  return [...keys].filter((k) => JSON.stringify(base[k]) !== JSON.stringify(next[k]));
}

export function createLocalBackend(options: BackendOptions): LocalBackend {
  const { save, access } = options;
  const onLoaded = options.loaded ?? (() => undefined);
  // By the time the callback runs the content is durable and taken: a fault in the
  // workspace's copies must not turn a stored change into a reported failure, nor
  // leave the state behind the content.
  const loaded = (doc: VaultContent, fromOtherWindow: boolean) => {
    try {
      onLoaded(doc, fromOtherWindow);
    } catch {
      // The copies catch up with the next change or reload.
    }
  };
  const notebookStepOf: NotebookStep = options.notebook?.step ?? (() => undefined);
  const isNotebookOp = options.notebook?.isNotebookOp ?? (() => false);
  let content: VaultContent | null = privateCopy(options.content);
  let state: VaultState = makeState(content.recs, content.bodies, content.meta.rev);
  // Saves share the unchanged entry objects of this copy, so it is the one to ready.
  const stopPriming = options.primeSave?.(content) ?? (() => undefined);
  let closed = false;
  let tail: Promise<void> = Promise.resolve();
  let refused = 0;
  const journal = new Map<string, JournalEntry>();
  const remote = new Set<(state: VaultState) => void>();
  const handle: StorageHandle = encryptedStorage({
    content: () => content,
    activity: (id) => (content ? activityOf(content.activity, id) : []),
  });

  function enqueue<T>(task: () => Promise<T>): Promise<T> {
    const run = tail.then(task);
    // A failed task never stops the queue.
    tail = run.then(
      () => undefined,
      () => undefined,
    );
    return run;
  }

  function live(): VaultContent {
    if (closed || content === null) throw lockedError();
    return content;
  }

  /** Takes in a newer stored vault, found by `load` under the write lock. */
  function reload(doc: VaultContent): void {
    const before = live();
    const nextState = caughtUp(before, doc) ?? checkVault(doc, { previous: state });
    content = doc;
    loaded(doc, true);
    // Every commit moves the revision or the write count; a reload that moved neither
    // (another window's preferences, a compaction) holds the same records and bodies.
    const differs = before.meta.rev !== doc.meta.rev || before.meta.writes !== doc.meta.writes;
    if (differs) {
      state = nextState;
      for (const listener of [...remote]) {
        try {
          listener(state);
        } catch {
          // One listener's fault must not keep the others from the new state.
        }
      }
    }
  }

  /**
   * The state of a content read in over the one held, when it differs from it by records
   * and bodies put or removed (another window's journal entries): checked as a commit
   * is (the same verdict as the whole check) and made from the held state by those
   * changes, so the views follow from the change. Null: check and build it whole.
   */
  function caughtUp(before: VaultContent, doc: VaultContent): VaultState | null {
    if (!isPlainObject(doc) || !isPlainObject(doc.meta) || typeof doc.meta.rev !== "number") return null;
    const change = contentChange(before, doc);
    if (change === null) return null;
    if (change.set?.["recs"] !== undefined || change.set?.["bodies"] !== undefined) return null;
    if ((change.unset ?? []).length > 0) return null;
    const recs = change.lists?.["recs"];
    const bodies = change.lists?.["bodies"];
    if (
      (recs && !("by" in recs && recs.order === undefined)) ||
      (bodies && !("by" in bodies && bodies.order === undefined))
    )
      return null;
    validateCommit(before, doc);
    const changes: Change[] = [];
    for (const rec of (recs?.put ?? []) as VaultRecord[])
      changes.push({ kind: "rec", id: rec.id, before: state.recs.get(rec.id) ?? null, after: rec });
    for (const id of recs?.del ?? [])
      changes.push({ kind: "rec", id, before: state.recs.get(id) ?? null, after: null });
    for (const [id, text] of (bodies?.put ?? []) as BodyPair[])
      changes.push({ kind: "body", id, before: state.bodies.get(id) ?? null, after: text });
    for (const id of bodies?.del ?? [])
      changes.push({ kind: "body", id, before: state.bodies.get(id) ?? null, after: null });
    return applyStateChanges(state, changes, doc.meta.rev);
  }

  /** Runs a task on the newest vault: under the write lock, after reading in other windows' writes. */
  async function onNewest<T>(task: () => Promise<T>): Promise<T> {
    live();
    if (!access.enabled()) return task();
    return access.run(async () => {
      live();
      const doc = await access.load();
      if (doc !== undefined) reload(doc);
      live();
      return task();
    });
  }

  /** Check, save, take, tell. Nothing in memory changes unless the save succeeded. */
  async function write(next: VaultContent): Promise<void> {
    // The new state comes from the operation; the check only has to refuse bad content,
    // and it looks at what changed from the content held, which passed it.
    validateCommit(live(), next);
    markChecked(next);
    await save(next);
    if (closed) return;
    content = next;
    loaded(next, false);
    if (access.enabled()) {
      try {
        access.changed();
      } catch {
        // The others read the vault on their next task anyway.
      }
    }
  }

  async function commit(
    batch: CommitBatch,
    call?: OpCall,
    entry?: JournalEntry,
    after?: VaultState,
  ): Promise<void> {
    const base = live();
    const applied = applyBatch(base, batch);
    const notebook = call
      ? notebookStepOf({ notebook: base.notebook, call, entry, before: state, after })
      : undefined;
    await write(notebook === undefined ? applied : { ...applied, notebook });
  }

  function remember(entry: JournalEntry): void {
    journal.delete(entry.txId);
    journal.set(entry.txId, entry);
    while (journal.size > JOURNAL_LIMIT) {
      const oldest = journal.keys().next().value;
      if (oldest === undefined) break;
      journal.delete(oldest);
    }
  }

  async function run(call: OpCall): Promise<SubmitOutcome> {
    return onNewest(async () => {
      const current = live();
      if (call.op === "body.set" && call.args && "base" in call.args && call.args.base !== undefined) {
        const id = textArg(call.args.id);
        const target = resolveRecord(state, id)?.id ?? id;
        const text = state.bodies.get(target) ?? "";
        const etag = state.etags.get(target) ?? contentHash(text);
        if (call.args.base !== etag) throw new OpError("conflict", STALE_BODY);
      }
      const { state: next, entry } = execOp(state, call, {
        now: call.at,
        actor: call.actor,
        journal: (txId) => journal.get(txId),
      });
      if (entry.changes.length > 0 || isNotebookOp(call.op)) {
        const writes = typeof current.meta.writes === "number" ? current.meta.writes : 0;
        await commit(batchOf(entry, next, writes), call, entry, next);
      }
      if (closed) throw lockedError();
      state = next;
      if (entry.undoable) remember(entry);
      return { kind: "applied", state: next, entry } as const;
    });
  }

  const backend: LocalBackend = {
    kind: "local",
    status: fixedStatus,
    get closed() {
      return closed;
    },
    journal: (txId) => journal.get(txId),
    async init() {
      const current = live();
      setCurrentStorage(handle);
      return { state, activityCount: current.activity.length };
    },
    submit(call, context) {
      return enqueue(async (): Promise<SubmitOutcome> => {
        if (closed) return { kind: "rejected", error: lockedError() };
        if (context !== undefined) return { kind: "rejected", error: new OpError("forbidden", CROSS_DEVICE) };
        try {
          return await run(call);
        } catch (error) {
          refused++;
          return { kind: "rejected", error: toOpError(error, "Could not save") };
        }
      });
    },
    onRemote(listener) {
      remote.add(listener);
      return () => {
        remote.delete(listener);
      };
    },
    loadBody: (id) => state.bodies.get(id) ?? "",
    activity: (id) => (content ? activityOf(content.activity, id) : []),
    stepUp: () => Promise.resolve(true),
    exportAll: () => Promise.reject(new Error(UNAVAILABLE)),
    snapshot: () => structuredClone(live()),
    prefs: () => structuredClone(live().prefs),
    savePrefs(next, base) {
      const from = base ?? (content ? content.prefs : {});
      const keys = changedKeys(from, next);
      const wanted = structuredClone(next);
      return enqueue(() =>
        onNewest(async () => {
          const current = live();
          let prefs: Prefs;
          if (access.enabled()) {
            // Other windows' preference changes are kept; only this window's changed keys apply.
            prefs = { ...current.prefs };
            for (const key of keys) {
              if (wanted[key] === undefined) delete prefs[key];
              else prefs[key] = wanted[key];
            }
          } else {
            prefs = wanted;
          }
          await write({ ...current, prefs });
        }),
      );
    },
    refresh: () => enqueue(() => onNewest(async () => undefined)),
    refusedEdits: () => refused,
    async idle() {
      let seen: Promise<void> | undefined;
      while (seen !== tail) {
        seen = tail;
        await seen;
      }
    },
    close() {
      closed = true;
      stopPriming();
      journal.clear();
      state = emptyState();
      content = null;
      if (currentStorage() === handle) setCurrentStorage(null);
    },
  };
  return backend;
}
