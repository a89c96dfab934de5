// The net change between two vault contents, as one journal entry stores it, and its
// replay. Pure and exact: `applyChange(a, changeBetween(a, b))` is `b` as JSON text,
// member order included. Unchanged entries are found by identity (records, activity
// and notebook entries are never changed in place; a change makes a new object), so
// a change costs the entries it touches, not the vault. docs/storage-format.md
// describes the format for readers of the stored vault.
//
//   const change = changeBetween(before, after);   // null when nothing differs
//   const again = applyChange(before, change!);      // JSON-equal to `after`
//   contentChange(before, after)                     // the same, computed once per pair

import { derivationOf, type Derivation } from "./list-index";

/** A list change: by id (put replaces in place or appends, del removes) or by splice. */
export type ListChange =
  | { by: "id" | "pair"; put: unknown[]; del: string[]; order?: string[] }
  | { keep: [number, number]; add: unknown[] };

export interface ContentChange {
  /** Top-level members replaced whole, or added (at the end). */
  set?: Record<string, unknown>;
  /** Top-level members removed. */
  unset?: string[];
  /** Changed lists: "recs", "bodies", "activity", or "notebook." and a notebook list. */
  lists?: Record<string, ListChange>;
  /** The top-level member order, where applying the above would not give it. */
  keys?: string[];
  /** Bytes the content's compact JSON text grows by (negative when it shrinks). */
  grow: number;
}

type Doc = Record<string, unknown>;

const KEYED: Record<string, "id" | "pair"> = { recs: "id", bodies: "pair" };
const NOTEBOOK_LISTS = ["attachments", "history", "templates", "views", "bookmarks"];

const sizes = new WeakMap<object, number>();

/** UTF-8 length of a text. */
export function utf8Length(text: string): number {
  let n = text.length;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x80) continue;
    if (c < 0x800) n += 1;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) {
        // A pair: 4 bytes for 2 units.
        n += 2;
        i++;
      } else n += 2;
    } else n += 2;
  }
  return n;
}

/** UTF-8 bytes of a value's compact JSON text (as a list element: undefined is "null"). */
export function jsonBytes(value: unknown): number {
  if (typeof value !== "object" || value === null) return utf8Length(JSON.stringify(value) ?? "null");
  let n = sizes.get(value);
  if (n === undefined) {
    n = utf8Length(JSON.stringify(value) ?? "null");
    sizes.set(value, n);
  }
  return n;
}

function isDoc(value: unknown): value is Doc {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function idOf(item: unknown, by: "id" | "pair"): string | undefined {
  if (by === "pair") return Array.isArray(item) && typeof item[0] === "string" ? item[0] : undefined;
  return isDoc(item) && typeof item.id === "string" ? item.id : undefined;
}

function sameItem(a: unknown, b: unknown, by: "id" | "pair"): boolean {
  if (a === b) return true;
  if (by === "pair" && Array.isArray(a) && Array.isArray(b))
    return a.length === 2 && b.length === 2 && a[0] === b[0] && a[1] === b[1];
  return false;
}

/** Commas between n elements. */
const commas = (n: number) => Math.max(n - 1, 0);

interface Diffed {
  change: ListChange;
  grow: number;
}

/** The keyed change of a list made by `mergeKeyed` without removals: read from what it recorded. */
function derivedChange(derived: Derivation, after: readonly unknown[], by: "id" | "pair"): Diffed | null {
  const put: unknown[] = [];
  let grow = commas(after.length) - commas(derived.from.length);
  for (const [, a, b] of derived.replaced) {
    if (idOf(b, by) === undefined) return null;
    if (!sameItem(a, b, by)) {
      put.push(b);
      grow += jsonBytes(b) - jsonBytes(a);
    }
  }
  for (const b of derived.appended) {
    if (idOf(b, by) === undefined) return null;
    put.push(b);
    grow += jsonBytes(b);
  }
  return { change: { by, put, del: [] }, grow };
}

/** The keyed change of a list, or null when an item has no id or an id repeats. */
function keyedChange(
  before: readonly unknown[],
  after: readonly unknown[],
  by: "id" | "pair",
): Diffed | null {
  const derived = derivationOf(after, before);
  if (derived !== null) {
    const read = derivedChange(derived, after, by);
    if (read !== null) return "put" in read.change && read.change.put.length === 0 ? null : read;
  }
  const put: unknown[] = [];
  const del: string[] = [];
  let grow = commas(after.length) - commas(before.length);
  let i = 0;
  // Most changes replace entries in place or append: walk both lists side by side.
  for (; i < before.length && i < after.length; i++) {
    const a = before[i];
    const b = after[i];
    if (a === b) continue;
    const id = idOf(b, by);
    if (id === undefined || id !== idOf(a, by)) break;
    if (!sameItem(a, b, by)) {
      put.push(b);
      grow += jsonBytes(b) - jsonBytes(a);
    }
  }
  if (i < before.length || i < after.length) {
    const old = new Map<string, unknown>();
    for (let k = i; k < before.length; k++) {
      const id = idOf(before[k], by);
      if (id === undefined || old.has(id)) return null;
      old.set(id, before[k]);
    }
    // An id new to the rest must not be one of the walked prefix's either.
    let prefix: Set<string> | null = null;
    const kept = new Set<string>();
    const order: string[] = [];
    for (let k = i; k < after.length; k++) {
      const b = after[k];
      const id = idOf(b, by);
      if (id === undefined || kept.has(id)) return null;
      kept.add(id);
      order.push(id);
      const a = old.get(id);
      if (a === undefined) {
        prefix ??= new Set(before.slice(0, i).map((item) => idOf(item, by)!));
        if (prefix.has(id)) return null;
        put.push(b);
        grow += jsonBytes(b);
      } else if (!sameItem(a, b, by)) {
        put.push(b);
        grow += jsonBytes(b) - jsonBytes(a);
      }
    }
    for (const [id, a] of old) {
      if (!kept.has(id)) {
        del.push(id);
        grow -= jsonBytes(a);
      }
    }
    // Replaying puts and removals keeps the old order and appends new ids in put order;
    // anything else needs the order written out.
    const expected: string[] = [];
    for (const id of old.keys()) if (kept.has(id)) expected.push(id);
    for (const item of put) {
      const id = idOf(item, by)!;
      if (!old.has(id)) expected.push(id);
    }
    if (expected.some((id, k) => id !== order[k])) {
      const whole = after.map((item) => idOf(item, by)!);
      return { change: { by, put, del, order: whole }, grow };
    }
  }
  if (put.length === 0 && del.length === 0) return null;
  return { change: { by, put, del }, grow };
}

/** The splice change of a list: a kept run of the old list followed by new entries. */
function spliceChange(before: readonly unknown[], after: readonly unknown[]): Diffed {
  let start = after.length === 0 ? before.length : before.indexOf(after[0]);
  if (start < 0) start = before.length;
  let k = 0;
  while (start + k < before.length && k < after.length && before[start + k] === after[k]) k++;
  const add = after.slice(k);
  let grow = commas(after.length) - commas(before.length);
  for (let n = 0; n < start; n++) grow -= jsonBytes(before[n]);
  for (let n = start + k; n < before.length; n++) grow -= jsonBytes(before[n]);
  for (const item of add) grow += jsonBytes(item);
  return { change: { keep: [start, start + k], add }, grow };
}

function listChange(before: unknown, after: unknown, by: "id" | "pair" | null): Diffed | null | undefined {
  if (before === after) return null;
  if (!Array.isArray(before) || !Array.isArray(after)) return undefined;
  if (by !== null) {
    const keyed = keyedChange(before, after, by);
    if (keyed !== null) return keyed;
    if (before.length === after.length && before.every((x, k) => sameItem(x, after[k], by))) return null;
  }
  const splice = spliceChange(before, after);
  const c = splice.change as { keep: [number, number]; add: unknown[] };
  if (c.keep[0] === 0 && c.keep[1] === before.length && c.add.length === 0) return null;
  return splice;
}

/** Bytes of `"key":value` inside an object. */
function memberBytes(key: string, value: unknown): number {
  return utf8Length(JSON.stringify(key)) + 1 + jsonBytes(value);
}

function sameJson(a: unknown, b: unknown): boolean {
  return a === b || JSON.stringify(a) === JSON.stringify(b);
}

/** The members JSON writes (undefined values are left out). */
function writtenKeys(doc: Doc): string[] {
  return Object.keys(doc).filter((k) => doc[k] !== undefined);
}

function notebookChanges(
  before: unknown,
  after: unknown,
): { lists: Record<string, Diffed> } | null | undefined {
  if (before === after) return null;
  if (!isDoc(before) || !isDoc(after)) return undefined;
  const keys = writtenKeys(after);
  const beforeKeys = writtenKeys(before);
  if (keys.join("\u0000") !== beforeKeys.join("\u0000")) return undefined;
  const lists: Record<string, Diffed> = {};
  for (const key of keys) {
    if (NOTEBOOK_LISTS.includes(key)) {
      const diffed = listChange(before[key], after[key], "id");
      if (diffed === undefined) return undefined;
      if (diffed !== null) lists[`notebook.${key}`] = diffed;
    } else if (!sameJson(before[key], after[key])) return undefined;
  }
  return { lists };
}

/** The change from one content document to the next, or null when their JSON texts are equal. */
export function changeBetween(before: Doc, after: Doc): ContentChange | null {
  const set: Record<string, unknown> = {};
  const unset: string[] = [];
  const lists: Record<string, ListChange> = {};
  const beforeKeys = writtenKeys(before);
  const afterKeys = writtenKeys(after);
  let grow = commas(afterKeys.length) - commas(beforeKeys.length);
  const setWhole = (key: string) => {
    set[key] = after[key];
    grow +=
      memberBytes(key, after[key]) -
      (key in before && before[key] !== undefined ? memberBytes(key, before[key]) : 0);
  };
  for (const key of beforeKeys) {
    if (after[key] === undefined) {
      unset.push(key);
      grow -= memberBytes(key, before[key]);
    }
  }
  for (const key of afterKeys) {
    if (before[key] === undefined) {
      setWhole(key);
      continue;
    }
    if (key === "notebook") {
      const nb = notebookChanges(before[key], after[key]);
      if (nb === undefined) setWhole(key);
      else if (nb !== null)
        for (const [path, diffed] of Object.entries(nb.lists)) {
          lists[path] = diffed.change;
          grow += diffed.grow;
        }
      continue;
    }
    const by = KEYED[key] ?? (key === "activity" ? null : undefined);
    if (by !== undefined) {
      const diffed = listChange(before[key], after[key], by);
      if (diffed === undefined) setWhole(key);
      else if (diffed !== null) {
        lists[key] = diffed.change;
        grow += diffed.grow;
      }
      continue;
    }
    if (!sameJson(before[key], after[key])) setWhole(key);
  }
  const change: ContentChange = { grow };
  if (Object.keys(set).length > 0) change.set = set;
  if (unset.length > 0) change.unset = unset;
  if (Object.keys(lists).length > 0) change.lists = lists;
  if (change.set === undefined && change.unset === undefined && change.lists === undefined) return null;
  // Replay keeps the old order and appends new members; anything else is written out.
  const replayed = beforeKeys.filter((k) => after[k] !== undefined);
  for (const k of afterKeys) if (before[k] === undefined) replayed.push(k);
  if (replayed.join("\u0000") !== afterKeys.join("\u0000")) change.keys = afterKeys;
  return change;
}

/** Thrown for a change that does not fit the document it is applied to. */
export class ChangeMismatch extends Error {}

function applyList(list: unknown, change: ListChange): unknown[] {
  if (!Array.isArray(list)) throw new ChangeMismatch("Journal entry does not fit its vault");
  if ("keep" in change) {
    const [from, to] = change.keep;
    if (!(Number.isInteger(from) && Number.isInteger(to) && 0 <= from && from <= to && to <= list.length))
      throw new ChangeMismatch("Journal entry does not fit its vault");
    return list.slice(from, to).concat(change.add);
  }
  const by = change.by;
  const dropped = new Set(change.del);
  const replacing = new Map<string, unknown>();
  for (const item of change.put) {
    const id = idOf(item, by);
    if (id === undefined) throw new ChangeMismatch("Journal entry does not fit its vault");
    replacing.set(id, item);
  }
  const out: unknown[] = [];
  for (const item of list) {
    const id = idOf(item, by);
    if (id !== undefined && replacing.has(id)) {
      out.push(replacing.get(id));
      replacing.delete(id);
    } else if (id === undefined || !dropped.has(id)) out.push(item);
  }
  for (const item of replacing.values()) out.push(item);
  if (change.order === undefined) return out;
  const byId = new Map<string, unknown>();
  for (const item of out) byId.set(idOf(item, by)!, item);
  if (byId.size !== change.order.length) throw new ChangeMismatch("Journal entry does not fit its vault");
  return change.order.map((id) => {
    if (!byId.has(id)) throw new ChangeMismatch("Journal entry does not fit its vault");
    return byId.get(id);
  });
}

/** The document after a change; the input is not modified (unchanged parts are shared). */
export function applyChange<T extends Doc>(doc: T, change: ContentChange): T {
  const out: Doc = { ...doc };
  for (const key of change.unset ?? []) delete out[key];
  for (const [key, value] of Object.entries(change.set ?? {})) out[key] = value;
  let notebook: Doc | null = null;
  for (const [path, list] of Object.entries(change.lists ?? {})) {
    if (path.startsWith("notebook.")) {
      if (notebook === null) {
        if (!isDoc(out.notebook)) throw new ChangeMismatch("Journal entry does not fit its vault");
        notebook = { ...out.notebook };
        out.notebook = notebook;
      }
      const key = path.slice("notebook.".length);
      notebook[key] = applyList(notebook[key], list);
    } else out[path] = applyList(out[path], list);
  }
  if (change.keys === undefined) return out as T;
  const ordered: Doc = {};
  for (const key of change.keys) ordered[key] = out[key];
  return ordered as T;
}

const computed = new WeakMap<object, { before: object; change: ContentChange | null }>();

/** `changeBetween`, kept with `after`: a commit's check and its journal entry share one computation. */
export function contentChange(before: Doc, after: Doc): ContentChange | null {
  const known = computed.get(after);
  if (known !== undefined && known.before === before) return known.change;
  const change = changeBetween(before, after);
  computed.set(after, { before, change });
  return change;
}

/** A keyed list being replayed in place: the items (holes where removed) and each id's index. */
interface WorkingList {
  // Removed items are the HOLE symbol until the list is settled.
  items: unknown[];
  at: Map<string, number>;
  by: "id" | "pair";
}

const HOLE = Symbol("removed");

function working(list: unknown, by: "id" | "pair"): WorkingList | null {
  if (!Array.isArray(list)) return null;
  const at = new Map<string, number>();
  for (let k = 0; k < list.length; k++) {
    const id = idOf(list[k], by);
    if (id === undefined || at.has(id)) return null;
    at.set(id, k);
  }
  return { items: list.slice(), at, by };
}

function settle(work: WorkingList): unknown[] {
  return work.items.filter((item) => item !== HOLE);
}

/** One keyed change on a working list, with `mergeById`'s result: puts in place or appended, removals, an order. */
function applyWorking(work: WorkingList, change: Extract<ListChange, { by: string }>): void {
  const { items, at } = work;
  const putIds = new Set<string>();
  for (const item of change.put) {
    const id = idOf(item, work.by);
    if (id === undefined) throw new ChangeMismatch("Journal entry does not fit its vault");
    putIds.add(id);
    const k = at.get(id);
    if (k === undefined) {
      at.set(id, items.length);
      items.push(item);
    } else items[k] = item;
  }
  for (const id of change.del) {
    if (putIds.has(id)) continue;
    const k = at.get(id);
    if (k === undefined) continue;
    items[k] = HOLE;
    at.delete(id);
  }
  if (change.order === undefined) return;
  if (change.order.length !== at.size) throw new ChangeMismatch("Journal entry does not fit its vault");
  const ordered = change.order.map((id) => {
    const k = at.get(id);
    if (k === undefined) throw new ChangeMismatch("Journal entry does not fit its vault");
    return items[k];
  });
  work.items = ordered;
  work.at = new Map(change.order.map((id, k) => [id, k]));
}

/**
 * `applyChange` of each change in turn, with the records and bodies replayed in place
 * across all of them: a long journal costs its entries, not entries × records.
 */
export function applyChanges<T extends Doc>(doc: T, changes: readonly ContentChange[]): T {
  if (changes.length <= 1) return changes.length === 0 ? doc : applyChange(doc, changes[0]!);
  let out: Doc = doc;
  const lists = new Map<string, WorkingList>();
  const flush = () => {
    if (lists.size === 0) return;
    out = { ...out };
    for (const [key, work] of lists) out[key] = settle(work);
    lists.clear();
  };
  for (const change of changes) {
    const rest: Record<string, ListChange> = {};
    let keyedOnly = change.set === undefined && change.unset === undefined && change.keys === undefined;
    for (const [path, list] of Object.entries(change.lists ?? {})) {
      const by = KEYED[path];
      if (by !== undefined && "by" in list && list.by === by) {
        let work = lists.get(path);
        if (work === undefined) {
          const made = working(out[path], by);
          if (made === null) {
            keyedOnly = false;
            rest[path] = list;
            continue;
          }
          work = made;
          lists.set(path, work);
        }
        applyWorking(work, list);
      } else rest[path] = list;
    }
    const others = Object.keys(rest).length > 0 || !keyedOnly;
    if (!others) continue;
    // Anything else applies to the settled document; lists touched by it were not kept in place.
    for (const path of Object.keys(rest)) {
      const work = lists.get(path);
      if (work !== undefined) {
        out = { ...out, [path]: settle(work) };
        lists.delete(path);
      }
    }
    const touched = new Set([...Object.keys(change.set ?? {}), ...(change.unset ?? [])]);
    for (const key of touched) {
      if (lists.has(key)) lists.delete(key);
    }
    if (change.keys !== undefined) flush();
    out = applyChange(out, { ...change, lists: rest });
  }
  flush();
  return out as T;
}
