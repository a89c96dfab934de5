// The three-way merge of undo and redo: replay a journal entry's changes backwards
// (undo) or forwards (redo) against the current state, keeping every field that was
// changed since and counting it.
//
//   const { puts, skipped } = mergeEntry(state, entry.changes, "undo");
import { deepEqual } from "../records/deep-equal";
import type { Change, ReminderEntry, VaultRecord, VaultState } from "../types";
import { isPlainObject } from "../records/plain-object";

export type MergeDirection = "undo" | "redo";

export type MergedChange =
  /** `merged`: fields were merged into the current record, so it needs a fresh stamp. */
  | { kind: "rec"; id: string; value: VaultRecord | null; merged?: boolean }
  | { kind: "body"; id: string; value: string | null };

export interface MergeResult {
  changes: MergedChange[];
  skipped: number;
}

type Obj = Record<string, unknown>;
const FACETS = new Set(["task", "time", "body", "links"]);
function mergeObjects(
  expected: Obj,
  target: Obj,
  current: Obj,
  count: { skipped: number },
): { merged: Obj; set: boolean } {
  const merged: Obj = { ...current };
  let set = false;
  const keys = new Set([...Object.keys(expected), ...Object.keys(target)]);
  for (const key of keys) {
    if (deepEqual(expected[key], target[key])) continue;
    if (deepEqual(current[key], expected[key])) {
      if (target[key] === undefined) delete merged[key];
      else merged[key] = target[key];
      set = true;
    } else count.skipped++;
  }
  return { merged, set };
}

function mergeReminders(
  expected: ReminderEntry[],
  target: ReminderEntry[],
  current: ReminderEntry[],
  count: { skipped: number },
): { merged: ReminderEntry[]; set: boolean } {
  const byKey = (list: ReminderEntry[]) => new Map(list.map((r) => [r.key, r]));
  const exp = byKey(expected);
  const tgt = byKey(target);
  const cur = byKey(current);
  const result = new Map(cur);
  const added: ReminderEntry[] = [];
  let set = false;
  for (const key of new Set([...exp.keys(), ...tgt.keys()])) {
    const e = exp.get(key);
    const t = tgt.get(key);
    const c = cur.get(key);
    if (deepEqual(e, t)) continue;
    if (e === undefined || t === undefined) {
      // added or removed on the way from expected to target
      if (!deepEqual(c, e)) {
        count.skipped++;
        continue;
      }
      if (t === undefined) result.delete(key);
      else added.push(t);
      set = true;
      continue;
    }
    if (c === undefined) {
      count.skipped++;
      continue;
    }
    const sub = mergeObjects(e as Obj, t as Obj, c as Obj, count);
    if (sub.set) {
      result.set(key, sub.merged as ReminderEntry);
      set = true;
    }
  }
  const merged = current.filter((r) => result.has(r.key)).map((r) => result.get(r.key)!);
  return { merged: [...merged, ...added], set };
}

function mergeRecord(
  expected: VaultRecord,
  target: VaultRecord,
  current: VaultRecord,
  count: { skipped: number },
) {
  const merged: Obj = { ...current };
  let set = false;
  const keys = new Set([...Object.keys(expected), ...Object.keys(target)]);
  keys.delete("updated");
  keys.delete("updatedBy");
  for (const key of keys) {
    const e = expected[key];
    const t = target[key];
    if (deepEqual(e, t)) continue;
    const c = current[key];
    if (FACETS.has(key) && isPlainObject(e) && isPlainObject(t) && isPlainObject(c)) {
      const sub = mergeObjects(e, t, c, count);
      if (sub.set) {
        merged[key] = sub.merged;
        set = true;
      }
      continue;
    }
    if (key === "reminders") {
      const asList = (v: unknown) => (v === undefined ? [] : v);
      const [el, tl, cl] = [asList(e), asList(t), asList(c)];
      if (Array.isArray(el) && Array.isArray(tl) && Array.isArray(cl)) {
        const sub = mergeReminders(
          el as ReminderEntry[],
          tl as ReminderEntry[],
          cl as ReminderEntry[],
          count,
        );
        if (sub.set) {
          if (sub.merged.length === 0) delete merged.reminders;
          else merged.reminders = sub.merged;
          set = true;
        }
        continue;
      }
    }
    if (deepEqual(c, e)) {
      if (t === undefined) delete merged[key];
      else merged[key] = t;
      set = true;
    } else count.skipped++;
  }
  return { merged: merged as VaultRecord, set };
}

/**
 * Reads the state once and works out what to put. A record whose target is absence is
 * removed with its body, so that record's body changes are not counted separately.
 * Stamping of merged records (`updated`, `updatedBy`) is left to the caller.
 */
export function mergeEntry(
  state: VaultState,
  changes: readonly Change[],
  direction: MergeDirection,
): MergeResult {
  const count = { skipped: 0 };
  const out: MergedChange[] = [];
  const removed = new Set<string>();
  for (const change of changes) {
    if (change.kind !== "rec") continue;
    const expected = direction === "undo" ? change.after : change.before;
    const target = direction === "undo" ? change.before : change.after;
    const current = state.recs.get(change.id);
    if (expected === null) {
      if (current === undefined && target !== null) out.push({ kind: "rec", id: change.id, value: target });
      else count.skipped++;
    } else if (target === null) {
      if (current !== undefined) {
        out.push({ kind: "rec", id: change.id, value: null });
        removed.add(change.id);
      }
    } else if (current === undefined) {
      count.skipped++;
    } else {
      const { merged, set } = mergeRecord(expected, target, current, count);
      if (set) out.push({ kind: "rec", id: change.id, value: merged, merged: true });
    }
  }
  for (const change of changes) {
    if (change.kind !== "body" || removed.has(change.id)) continue;
    const expected = direction === "undo" ? change.after : change.before;
    const target = direction === "undo" ? change.before : change.after;
    const current = state.bodies.get(change.id) ?? null;
    if (current === expected) out.push({ kind: "body", id: change.id, value: target });
    else count.skipped++;
  }
  return { changes: out, skipped: count.skipped };
}
