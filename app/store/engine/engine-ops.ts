// The engine's own operations: `undo`, `redo` and the bulk runs `view.bulk` and
// `view.bulkOnline`. Call registerEngineOps() once while the page loads (it is
// idempotent, so tests and the page may both call it).
import { runSubOp } from "./engine";
import { OpError } from "./op-error";
import { defineOp, opDef } from "./op-registry";
import type { StoreOpArgs } from "../ops/op-args";
import type { Change, OpContext, OpDef, OpResult, Unchecked } from "../types";
import { mergeEntry, type MergeDirection } from "./undo-merge";

export const MAX_BULK_STEPS = 1000;
const NOT_IN_BULK = new Set([
  "view.bulk",
  "view.bulkOnline",
  "agent.apply",
  "proposal.approve",
  "body.set",
  "undo",
  "redo",
]);

function keptSuffix(skipped: number): string {
  if (skipped <= 0) return "";
  return ` · ${skipped} ${skipped === 1 ? "field" : "fields"} changed since; kept`;
}

/**
 * What an entry without a toast did, for its undo and redo toasts: the operation's label and
 * the title of the first record it changed ("Update transaction Bakery").
 */
export function entryName(entry: { op: string; changes: readonly Change[] }): string | undefined {
  const label = opDef(entry.op)?.label;
  if (!label) return undefined;
  const change = entry.changes.find((c) => c.kind === "rec");
  const record = change?.kind === "rec" ? (change.after ?? change.before) : null;
  const title = typeof record?.title === "string" ? record.title.trim() : "";
  return title ? `${label} ${title}` : label;
}

function replay(ctx: OpContext, txId: unknown, direction: MergeDirection): OpResult {
  const entry = typeof txId === "string" ? ctx.env.journal(txId) : undefined;
  if (!entry) throw new OpError("not-found", "Undo is no longer available");
  const { changes, skipped } = mergeEntry(ctx.state, entry.changes, direction);
  for (const c of changes) {
    if (c.kind === "body") ctx.setBody(c.id, c.value);
    else if (c.value === null) {
      if (ctx.get(c.id)) ctx.remove(c.id);
    } else if (c.merged) ctx.restore({ ...c.value, updated: ctx.now, updatedBy: ctx.who });
    else ctx.restore(c.value);
  }
  const text = entry.toast?.text;
  if (direction === "undo") {
    ctx.log("undid", entry.changes[0]?.id ?? "settings:main", `Undid ${text ?? entry.op}`);
  }
  const word = direction === "undo" ? "Undone" : "Redone";
  const named = text ?? entryName(entry);
  const result: OpResult = {
    toast: { text: (named ? `${word}: ${named}` : word) + keptSuffix(skipped), undo: false },
  };
  if (entry.nav !== undefined) result.nav = entry.nav;
  return result;
}

/** Control characters removed, cut to 39 characters plus "…" when longer than 40. */
export function bulkToastText(label: string): string {
  // eslint-disable-next-line no-control-regex -- control characters are exactly what this strips
  const clean = label.replace(/[\u0000-\u001f\u007f-\u009f]/g, "");
  return clean.length > 40 ? clean.slice(0, 39) + "…" : clean;
}

interface BulkStep {
  op: string;
  args?: Record<string, unknown>;
}

function runBulk(ctx: OpContext, args: { steps?: unknown; label?: unknown }, online: boolean): OpResult {
  const steps = args.steps;
  if (!Array.isArray(steps) || steps.length === 0) throw new OpError("invalid", "Nothing selected");
  if (steps.length > MAX_BULK_STEPS) throw new OpError("invalid", "Select at most 1.000");
  const defs: OpDef[] = [];
  for (const raw of steps as BulkStep[]) {
    const name = typeof raw?.op === "string" ? raw.op : String(raw?.op);
    const def = opDef(name);
    if (!def) throw new OpError("invalid", `Unknown op ${name}`);
    const stepArgs = raw.args ?? {};
    for (const arg of def.ids ?? []) {
      if (stepArgs[arg] === undefined || stepArgs[arg] === null || stepArgs[arg] === "") {
        throw new OpError("invalid", `${name} needs ${arg}`);
      }
    }
    defs.push(def);
  }
  for (const def of defs) {
    const allowed =
      def.bulk === true &&
      def.undoable &&
      def.protected !== true &&
      def.roles.includes("web") &&
      def.roles.includes("cli") &&
      !NOT_IN_BULK.has(def.name);
    if (!allowed) throw new OpError("forbidden", `${def.label} can't run on several at once`);
  }
  const anyOnline = defs.some((d) => d.mode === "online");
  if (!online && anyOnline) throw new OpError("invalid", "Use view.bulkOnline");
  if (online && !anyOnline) throw new OpError("invalid", "Use view.bulk");
  for (const step of steps as BulkStep[]) runSubOp(ctx, { op: step.op, args: step.args ?? {} });
  return { toast: { text: bulkToastText(typeof args.label === "string" ? args.label : ""), undo: true } };
}

export function registerEngineOps(): void {
  if (!opDef("undo")) {
    defineOp<Unchecked<StoreOpArgs["undo"]>>({
      name: "undo",
      label: "Undo",
      mode: "offline",
      undoable: false,
      roles: ["web", "cli"],
      exec: (ctx, a) => replay(ctx, a.txId, "undo"),
    });
  }
  if (!opDef("redo")) {
    defineOp<Unchecked<StoreOpArgs["redo"]>>({
      name: "redo",
      label: "Redo",
      mode: "offline",
      undoable: false,
      roles: ["web", "cli"],
      exec: (ctx, a) => replay(ctx, a.txId, "redo"),
    });
  }
  if (!opDef("view.bulk")) {
    defineOp<Unchecked<StoreOpArgs["view.bulk"]>>({
      name: "view.bulk",
      label: "Change several",
      mode: "offline",
      undoable: true,
      roles: ["web", "cli"],
      exec: (ctx, a) => runBulk(ctx, a, false),
    });
  }
  if (!opDef("view.bulkOnline")) {
    defineOp<Unchecked<StoreOpArgs["view.bulkOnline"]>>({
      name: "view.bulkOnline",
      label: "Change several",
      mode: "online",
      undoable: true,
      roles: ["web", "cli"],
      exec: (ctx, a) => runBulk(ctx, a, true),
    });
  }
}
