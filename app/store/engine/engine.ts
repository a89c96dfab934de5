// The operation engine: a pure run of one named operation against a vault state.
//
//   const { state: next, entry } = execOp(state, call, { now: call.at, actor: call.actor, journal });
//   // inside a composite operation:
//   runSubOp(ctx, { op: "body.set", args: { id, body } });
//
// Definitions are registered with `defineOp` (op-registry.ts). Nothing is written
// when a step throws: the caller gets the error and the submitted state stays as it was.
import { actorText, isUserActor } from "./actor";
import { checkIdentityNumbers } from "../wider-product/id-guard";
import { checkItemRules } from "./item-rules";
import { OpError, toOpError } from "./op-error";
import { WorkingContext } from "./op-context";
import { opDef } from "./op-registry";
import { applyChanges } from "../records/state";
import type {
  ActivityEntry,
  JournalEntry,
  OpArgs,
  OpArgsMap,
  OpCall,
  OpContext,
  OpEnv,
  OpResult,
  Unchecked,
  VaultState,
} from "../types";
import { checkWikiGuard } from "../wider-product/wiki-guard";
import { isPlainObject } from "../records/plain-object";

/** Argument names whose former-id values are rewritten to the live id. */
const ID_ARGS = ["id", "from", "to", "todo", "eventId"] as const;

export interface ExecOutcome {
  state: VaultState;
  entry: JournalEntry;
}

/** Replaces argument ids that name no live record by the record that lists them as a former id. */
export function normaliseArgs(ctx: WorkingContext, args: OpArgs): OpArgs {
  let out: OpArgs | undefined;
  const swap = (value: unknown): unknown => {
    if (typeof value !== "string" || value === "" || ctx.get(value)) return value;
    const rec = ctx.resolve(value);
    return rec ? rec.id : value;
  };
  for (const key of ID_ARGS) {
    const value = args[key];
    const next = swap(value);
    if (next !== value) (out ??= { ...args })[key] = next;
  }
  if (Array.isArray(args.ids)) {
    const mapped = args.ids.map(swap);
    if (mapped.some((v, i) => v !== (args.ids as unknown[])[i])) (out ??= { ...args }).ids = mapped;
  }
  return out ?? args;
}

function runOne(ctx: WorkingContext, op: string, args: unknown): OpResult | undefined {
  const def = opDef(op);
  if (!def) throw new OpError("invalid", `Unknown op ${op}`);
  const normalised = normaliseArgs(ctx, (args ?? {}) as OpArgs);
  const result = def.exec(ctx, normalised);
  return result ?? undefined;
}

/** Runs another operation inside the running one, on the same context; its result is ignored. */
/**
 * A family's sub-operation runner, typed by the map of what it may call: a misspelt
 * name or an unknown argument key is a compile error. The sub-operation still checks
 * the values, as it does for every call.
 *
 *   const runMoneySubOp = subOpRunner<MoneyOpArgs & NotesOpArgs & StoreOpArgs>();
 *   runMoneySubOp(ctx, { op: "item.rename", args: { id, title } });
 */
export function subOpRunner<M extends OpArgsMap>() {
  return <K extends keyof M & string>(ctx: OpContext, call: { op: K; args: Unchecked<M[K]> }): void =>
    runSubOp(ctx, { op: call.op, args: call.args as OpArgs });
}

/** Runs any operation inside the current one (bulk steps name theirs at run time). */
export function runSubOp(ctx: OpContext, call: { op: string; args?: OpArgs }): void {
  if (!(ctx instanceof WorkingContext)) throw new Error("runSubOp needs the engine's context");
  const args = call.args ?? {};
  if (!isPlainObject(args)) throw new OpError("invalid", "Op arguments must be an object");
  runOne(ctx, call.op, args);
}

function markOutside(ctx: WorkingContext): void {
  const actor = ctx.env.actor ?? ctx.call.actor;
  const byUser = isUserActor(actor);
  const touched = new Set<string>([...ctx.recBefore.keys(), ...ctx.bodyBefore.keys()]);
  for (const id of touched) {
    const rec = ctx.get(id);
    if (!rec || rec.type !== "item" || !isPlainObject(rec.body) || rec.body.outside) continue;
    const before = ctx.recBefore.has(id) ? ctx.recBefore.get(id) : rec;
    const hadOutside = !!before && isPlainObject(before.body) && before.body.outside === true;
    const bodyChanged = ctx.bodyBefore.has(id) && ctx.bodyBefore.get(id) !== ctx.body(id);
    const hadNoBodyFacet = !before || !isPlainObject(before.body);
    if (hadOutside || (!byUser && (bodyChanged || hadNoBodyFacet))) {
      ctx.patch(id, { body: { ...rec.body, outside: true } }, false);
    }
  }
}

/** Runs the call against the state. Throws an OpError (plain errors become `invalid`). */
export function execOp(state: VaultState, call: OpCall, env: OpEnv): ExecOutcome {
  try {
    return execInner(state, call, env);
  } catch (err) {
    throw toOpError(err);
  }
}

function execInner(state: VaultState, call: OpCall, env: OpEnv): ExecOutcome {
  const def = opDef(call.op);
  if (!def) throw new OpError("invalid", `Unknown op ${call.op}`);
  const args = call.args ?? {};
  if (!isPlainObject(args)) throw new OpError("invalid", "Op arguments must be an object");
  const ctx = new WorkingContext(state, call, env);

  // Call rewriting for the planning modules' prop.set/link/unlink/reminder.fire is not
  // needed by this edition; every call normalises to itself.
  let result: OpResult = {};
  const out = runOne(ctx, call.op, args);
  if (out !== undefined) result = out;

  markOutside(ctx);

  const changes = ctx.changes();
  // Every item first, then every person and organisation: an item's refusal wins.
  for (const c of changes) if (c.kind === "rec" && c.after) checkItemRules(c.after);
  for (const c of changes) if (c.kind === "rec" && c.after) checkIdentityNumbers(c.after);
  const actor = env.actor ?? call.actor;
  checkWikiGuard(changes, actor, {
    typeOf: (id) => (ctx.get(id) ?? state.recs.get(id))?.type,
    hasBody: (id) => ctx.body(id) !== null || state.bodies.has(id),
  });

  const who = actorText(actor);
  const activity: ActivityEntry[] = ctx.activity.map((a) => ({
    ...a,
    tx: call.opId,
    at: call.at,
    actor: who,
  }));
  const undoable = def.undoable && changes.length > 0;
  const entry: JournalEntry = {
    txId: call.opId,
    op: call.op,
    actor,
    at: call.at,
    changes,
    undoable,
    activity,
  };
  if (result.toast) entry.toast = { ...result.toast, undo: result.toast.undo === true && undoable };
  if (result.nav !== undefined) entry.nav = result.nav;
  if (result.regenerate && result.regenerate.length > 0) entry.regenerate = result.regenerate;

  if (changes.length === 0) return { state, entry };
  return { state: applyChanges(ctx.state, [], state.rev + 1), entry };
}
