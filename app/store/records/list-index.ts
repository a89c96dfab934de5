// Keyed lists (records by id, body pairs by their first element) changed by one commit
// at a time: where each id sits, kept from list to list instead of found by a walk over
// 20,000 entries, and what each new list changed from the one it was made from, so the
// journal entry and the commit check read the change instead of comparing the lists.
//
//   const next = mergeKeyed(list, idOf, put, del);   // equal to a walk that replaces, drops, appends
//   derivationOf(next, list)                          // { replaced: [[at, old, new]…], appended }
//   indexOf(next, idOf).get(id)                       // the id's position, or undefined

/** An id's position in one list. A map belongs to one list at a time: a list made from it takes it over. */
const owned = new WeakMap<readonly unknown[], Map<string, number> | null>();

/** What a list made by `mergeKeyed` changed from its source, where nothing was removed. */
export interface Derivation {
  from: readonly unknown[];
  /** Position, the item there before, the item now; in position order. */
  replaced: [number, unknown, unknown][];
  /** Items added at the end, in order. */
  appended: unknown[];
}

const derivations = new WeakMap<readonly unknown[], Derivation>();

function build<T>(list: readonly T[], idOf: (item: T) => string | undefined): Map<string, number> | null {
  const index = new Map<string, number>();
  for (let k = 0; k < list.length; k++) {
    const id = idOf(list[k]!);
    // Without unique ids a position says nothing: such lists take the walk.
    if (id === undefined || index.has(id)) return null;
    index.set(id, k);
  }
  return index;
}

/** The positions of a list's ids (built once per list), or null when its ids are not unique. */
export function indexOf<T>(
  list: readonly T[],
  idOf: (item: T) => string | undefined,
): Map<string, number> | null {
  let index = owned.get(list);
  if (index === undefined) {
    index = build(list, idOf);
    owned.set(list, index);
  }
  return index;
}

/** The change that made `after` from `before`, when `mergeKeyed` made it without removals. */
export function derivationOf(after: readonly unknown[], before: readonly unknown[]): Derivation | null {
  const known = derivations.get(after);
  return known !== undefined && known.from === before ? known : null;
}

/**
 * Records keep their order: a put replaces the one with its id or is appended; dropped
 * ids go. A change that drops nothing costs the change (the id positions move on to the
 * new list); one that drops walks the list.
 */
export function mergeKeyed<T>(
  list: readonly T[],
  idOf: (item: T) => string,
  put: readonly T[],
  del: readonly string[],
): T[] {
  if (put.length === 0 && del.length === 0) return list.slice();
  const replacing = new Map<string, T>();
  for (const item of put) replacing.set(idOf(item), item);
  const index = del.every((id) => replacing.has(id)) ? indexOf(list, idOf) : null;
  if (index === null) return walk(list, idOf, replacing, new Set(del));
  // The source keeps no index: one map cannot tell two lists' appended ids apart.
  owned.delete(list);
  const out = list.slice();
  const replaced: [number, unknown, unknown][] = [];
  const appended: unknown[] = [];
  for (const [id, item] of replacing) {
    const at = index.get(id);
    if (at === undefined) {
      index.set(id, out.length);
      out.push(item);
      appended.push(item);
    } else {
      replaced.push([at, out[at], item]);
      out[at] = item;
    }
  }
  replaced.sort((a, b) => a[0] - b[0]);
  owned.set(out, index);
  derivations.set(out, { from: list, replaced, appended });
  return out;
}

function walk<T>(
  list: readonly T[],
  idOf: (item: T) => string,
  replacing: Map<string, T>,
  dropped: Set<string>,
): T[] {
  const out: T[] = [];
  for (const item of list) {
    const id = idOf(item);
    if (dropped.has(id) && !replacing.has(id)) continue;
    const next = replacing.get(id);
    if (next !== undefined) {
      out.push(next);
      replacing.delete(id);
    } else {
      out.push(item);
    }
  }
  for (const item of replacing.values()) out.push(item);
  return out;
}
