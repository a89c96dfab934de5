// The window side of operations: one dispatcher per window stamps calls, submits them
// to the backend, installs the new state, keeps the undo and redo lists and shows toasts.
//
//   const d = createDispatcher({ store: windowStore, toasts, clock, actor: () => interfaceActor(prefs.deviceName), navigate });
//   d.setBackend(backend);
//   const done = await d.dispatch("item.create", { title: "Rent", facets: { body: { folder } } }, { nav: true });
//   if (done.ok) use(done.entry); else show(done.error.message);   // failures also toast unless `errors: "caller"`
//   await d.undo();  await d.redo();
import { RULE_ACTOR } from "./actor";
import { newRecordId } from "../records/ids";
import { OpError, toOpError } from "./op-error";
import { opDef } from "./op-registry";
import { recordRoute, getRecord } from "../records/records";
import { isPageLike } from "../records/record-types";
import type { Actor, Backend, JournalEntry, OpArgs, OpArgsMap, VaultRecord, VaultState } from "../types";
import type { ToastQueue } from "../registries/toasts";
import type { WindowStore } from "../registries/window-store";

export const MAX_UNDO = 100;

export interface DispatchOptions {
  /** Show no success toast. */
  quiet?: boolean;
  /**
   * Who shows a failure: an error toast (the default), or the caller, which reads it
   * from the result and shows it beside the user's draft.
   */
  errors?: "toast" | "caller";
  /** Go to the result's route. */
  nav?: boolean;
  /** Run as the `rule` actor: no undo entry, no toast, no navigation. */
  rule?: boolean;
}

/**
 * What a call came to. A failure carries the operation's error; `cancelled` marks a
 * step-up the user refused, which nobody reports.
 */
export type DispatchResult =
  | { readonly ok: true; readonly entry: JournalEntry }
  | { readonly ok: false; readonly error: OpError; readonly cancelled: boolean };

const CANCELLED = "The confirmation was refused.";

export interface DispatcherDeps {
  store: WindowStore;
  toasts: ToastQueue;
  clock: { readonly iso: string };
  /** Actor of interface calls. */
  actor: () => Actor;
  navigate: (route: string) => void;
  /** The current hash route, for the navigation after an undo. */
  currentRoute?: () => string;
  newId?: () => string;
}

/** One step of a bulk call: a name of the map with its argument. */
export type BulkStepCall<M extends OpArgsMap = UntypedOps> = {
  [K in keyof M & string]: { op: K; args: M[K] };
}[keyof M & string];

/** The map of a dispatcher that takes any name (tests with their own operations). */
export type UntypedOps = Record<string, OpArgs>;

/**
 * A window's dispatcher over a map of operation names to argument types: a
 * misspelt name or a wrong argument shape is a compile error.
 */
export interface Dispatcher<M extends OpArgsMap = UntypedOps> {
  setBackend(backend: Backend | null): void;
  dispatch<K extends keyof M & string>(
    name: K,
    args: M[K],
    options?: DispatchOptions,
  ): Promise<DispatchResult>;
  dispatchMany(steps: BulkStepCall<M>[], label: string, options?: DispatchOptions): Promise<DispatchResult>;
  undo(txId?: string): Promise<void>;
  redo(): Promise<void>;
  undoList(): readonly string[];
  redoList(): readonly string[];
  /** Told whenever either list changes (Undo buttons re-check whether they are enabled). */
  subscribe(listener: () => void): () => void;
}

const ID_PREFIX_OF_OP: Record<string, string> = {
  "folder.create": "folder:",
  "todo.add": "todo:",
  "proposal.create": "proposal:",
  "note.meeting": "note:",
  "event.create": "event:",
};

/** Fills each id argument the definition lists that the caller left out. */
export function fillIdArgs(op: string, ids: readonly string[], args: OpArgs, newId: () => string): OpArgs {
  let out: OpArgs | undefined;
  for (const name of ids) {
    if (args[name] !== undefined && args[name] !== null && args[name] !== "") continue;
    let prefix = "";
    if (name === "id") {
      prefix = op === "page.create" ? `${String(args.type)}:` : (ID_PREFIX_OF_OP[op] ?? "");
    } else if (name === "boundFolderId") {
      if (args.type !== "place" && args.type !== "project") continue;
      prefix = "folder:";
    } else if (name === "nextId") {
      prefix = "todo:";
    }
    (out ??= { ...args })[name] = prefix + newId();
  }
  return out ?? args;
}

/** Where to go after undoing `entry`, or undefined to stay. */
export function routeAfterUndo(
  entry: JournalEntry,
  state: VaultState,
  currentRoute: string,
): string | undefined {
  const recChanges = entry.changes.filter((c) => c.kind === "rec");
  for (const c of recChanges) {
    if (c.kind !== "rec" || c.before === null || c.after !== null) continue;
    const back = getRecord(state, c.id);
    if (back && (isPageLike(back) || back.type === "folder")) return recordRoute(back, state);
  }
  const removed: VaultRecord[] = [];
  for (const c of recChanges) {
    if (c.kind === "rec" && c.before === null && c.after !== null && !getRecord(state, c.id))
      removed.push(c.after);
  }
  const here = currentRoute.split("?")[0];
  const removedRoutes = new Set(removed.map((r) => recordRoute(r, state).split("?")[0]));
  for (const rec of removed) {
    if (recordRoute(rec, state).split("?")[0] !== here) continue;
    if (rec.type === "folder") {
      const parent = rec.parent ? getRecord(state, rec.parent) : undefined;
      return parent ? recordRoute(parent, state) : `#/${rec.tree}`;
    }
    const folderId =
      typeof rec.body?.folder === "string"
        ? rec.body.folder
        : typeof rec.folder === "string"
          ? rec.folder
          : undefined;
    const folder = folderId ? getRecord(state, folderId) : undefined;
    if (folder) return recordRoute(folder, state);
    if (isPageLike(rec)) return "#/notes";
    return undefined;
  }
  if (entry.nav !== undefined && !removedRoutes.has(entry.nav.split("?")[0])) return entry.nav;
  return undefined;
}

export function createDispatcher<M extends OpArgsMap = UntypedOps>(deps: DispatcherDeps): Dispatcher<M> {
  let backend: Backend | null = null;
  let undoList: string[] = [];
  let redoList: string[] = [];
  const listeners = new Set<() => void>();
  const newId = deps.newId ?? (() => newRecordId());
  const changed = () => {
    for (const l of [...listeners]) l();
  };

  async function dispatch(
    name: string,
    args: OpArgs = {},
    options: DispatchOptions = {},
  ): Promise<DispatchResult> {
    try {
      const def = opDef(name);
      if (!def) throw new OpError("invalid", `Unknown action ${name}`);
      const filled = fillIdArgs(name, def.ids ?? [], args ?? {}, newId);
      const snap = deps.store.get();
      if (def.mode === "online" && !snap.status.online)
        throw new OpError("needs-connection", "Needs connection");
      if (!backend) throw new OpError("locked", "Vault is locked");
      if (def.protected && !(await backend.stepUp(def.label)))
        return { ok: false, error: new OpError("forbidden", CANCELLED), cancelled: true };
      const call = {
        opId: newId(),
        op: name,
        args: filled,
        at: deps.clock.iso,
        actor: options.rule ? RULE_ACTOR : deps.actor(),
      };
      let outcome;
      try {
        outcome = await backend.submit(call);
      } catch (err) {
        throw toOpError(err);
      }
      if (outcome.kind === "rejected") throw outcome.error;
      deps.store.setState(outcome.state);
      const entry = outcome.entry;
      if (options.rule) return { ok: true, entry };
      if (entry.undoable) {
        undoList = [...undoList, entry.txId].slice(-MAX_UNDO);
        redoList = [];
        changed();
      }
      if (entry.toast && !options.quiet) {
        const toast: Parameters<ToastQueue["show"]>[0] = { text: entry.toast.text };
        if (entry.toast.name !== undefined) toast.name = entry.toast.name;
        if (entry.undoable && entry.toast.undo) toast.undoTx = entry.txId;
        deps.toasts.show(toast);
      }
      if (options.nav && entry.nav !== undefined) deps.navigate(entry.nav);
      return { ok: true, entry };
    } catch (err) {
      const error = toOpError(err);
      if (options.errors !== "caller") deps.toasts.show({ text: error.message, tone: "error" });
      return { ok: false, error, cancelled: false };
    }
  }

  async function dispatchMany(
    steps: readonly { op: string; args?: OpArgs }[],
    label: string,
    options: DispatchOptions = {},
  ) {
    let online = false;
    const filled = steps.map((step) => {
      const def = opDef(step.op);
      if (def?.mode === "online") online = true;
      return {
        op: step.op,
        args: def ? fillIdArgs(step.op, def.ids ?? [], step.args ?? {}, newId) : (step.args ?? {}),
      };
    });
    return dispatch(online ? "view.bulkOnline" : "view.bulk", { steps: filled, label }, options);
  }

  async function undo(txId?: string): Promise<void> {
    if (undoList.length === 0) {
      deps.toasts.show({ text: "Nothing to undo" });
      return;
    }
    const at = txId === undefined ? undoList.length - 1 : undoList.indexOf(txId);
    const target = at >= 0 ? undoList[at]! : txId!;
    if (at >= 0) {
      const later = undoList.slice(at + 1);
      undoList = undoList.slice(0, at);
      redoList = [...redoList, ...later.reverse(), target];
      changed();
    }
    const undone = backend?.journal(target);
    const done = await dispatch("undo", { txId: target }, { quiet: true });
    if (!done.ok) return;
    if (done.entry.toast) deps.toasts.show({ text: done.entry.toast.text });
    if (undone) {
      const route = routeAfterUndo(undone, deps.store.get().state, deps.currentRoute?.() ?? "");
      if (route !== undefined) deps.navigate(route);
    }
  }

  async function redo(): Promise<void> {
    const target = redoList[redoList.length - 1];
    if (target === undefined) {
      deps.toasts.show({ text: "Nothing to redo" });
      return;
    }
    redoList = redoList.slice(0, -1);
    undoList = [...undoList, target].slice(-MAX_UNDO);
    changed();
    const done = await dispatch("redo", { txId: target }, { quiet: true });
    if (done.ok && done.entry.toast) deps.toasts.show({ text: done.entry.toast.text });
  }

  return {
    setBackend(next) {
      backend = next;
    },
    // The map's types are for callers; the engine checks every argument it receives.
    dispatch: (name, args, options) => dispatch(name, args as unknown as OpArgs, options),
    dispatchMany: (steps, label, options) =>
      dispatchMany(steps as readonly { op: string; args?: OpArgs }[], label, options),
    undo,
    redo,
    undoList: () => undoList,
    redoList: () => redoList,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}
