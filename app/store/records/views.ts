// Derived views of a vault state, each built on first use and cached for the life of
// that state object (see `derived` in state.ts).
//
//   recordsOfType(state, "folder"); folderChildren(state, null); folderByRole(state, "inbox");
import { hasFacet } from "./facets";
import { LayeredMap } from "./layered-map";
import { derived, derivedIncremental } from "./state";
import type { Change, Facet, VaultRecord, VaultState } from "../types";

export { hasFacet } from "./facets";

const EMPTY: readonly VaultRecord[] = Object.freeze([]);

function byType(state: VaultState): Map<string, VaultRecord[]> {
  return derived(state, "byType", (s) => {
    const out = new Map<string, VaultRecord[]>();
    for (const rec of s.recs.values()) {
      let list = out.get(rec.type);
      if (!list) out.set(rec.type, (list = []));
      list.push(rec);
    }
    return out;
  });
}

export function recordsOfType(state: VaultState, type: string): readonly VaultRecord[] {
  return byType(state).get(type) ?? EMPTY;
}

/** The folder a record sits in: a folder's parent, a `folder` field, or an item's body folder. */
export function containerOf(rec: VaultRecord): string | null | undefined {
  if (rec.type === "folder") return rec.parent ?? null;
  if (typeof rec.folder === "string") return rec.folder;
  if (rec.type === "item" && rec.body && typeof rec.body.folder === "string") return rec.body.folder;
  return undefined;
}

const ROOTS = "\u0000roots";

export function folderChildren(state: VaultState, folderId: string | null): readonly VaultRecord[] {
  const map = derived(state, "children", (s) => {
    const out = new Map<string, VaultRecord[]>();
    for (const rec of s.recs.values()) {
      const where = containerOf(rec);
      if (where === undefined) continue;
      const key = where === null ? ROOTS : where;
      let list = out.get(key);
      if (!list) out.set(key, (list = []));
      list.push(rec);
    }
    return out;
  });
  return map.get(folderId === null ? ROOTS : folderId) ?? EMPTY;
}

export function itemsWithFacet(state: VaultState, facet: Facet): readonly VaultRecord[] {
  return derived(state, `facet:${facet}`, (s) => recordsOfType(s, "item").filter((r) => hasFacet(r, facet)));
}

/** A legacy item whose id could not be kept answers to "item:" + its old id (see openVault). */
const legacyFormerId = (rec: VaultRecord) =>
  typeof rec.legacyId === "string" ? `item:${rec.legacyId}` : undefined;

function buildFormerIds(s: VaultState): ReadonlyMap<string, string> {
  const out = new Map<string, string>();
  for (const rec of s.recs.values()) {
    const legacy = legacyFormerId(rec);
    if (legacy !== undefined && !out.has(legacy)) out.set(legacy, rec.id);
    if (!Array.isArray(rec.ids)) continue;
    for (const former of rec.ids) if (typeof former === "string" && !out.has(former)) out.set(former, rec.id);
  }
  return out;
}

const hasFormerIds = (rec: VaultRecord | null) =>
  !!rec && ((Array.isArray(rec.ids) && rec.ids.length > 0) || legacyFormerId(rec) !== undefined);

/** Former id -> record id (the first record listing it). Live ids win at lookup time. */
export function formerIdMap(state: VaultState): ReadonlyMap<string, string> {
  return derivedIncremental(state, "formerIds", buildFormerIds, (prev, changes, s) =>
    // Only a change that involves former ids can change the map; those are rare.
    changes.some((c) => c.kind === "rec" && (hasFormerIds(c.before) || hasFormerIds(c.after)))
      ? buildFormerIds(s)
      : prev,
  );
}

/** Persons and organisations share one slug namespace; every other type has its own. */
export function slugNamespace(type: string): string {
  return type === "person" || type === "org" ? "person" : type;
}

function slugsOf(rec: VaultRecord): string[] {
  const out = [`${slugNamespace(rec.type)}\u0000${rec.slug}`];
  if (typeof rec.body?.slug === "string") out.push(`${slugNamespace(rec.type)}\u0000${rec.body.slug}`);
  return out;
}

/** How many records use each slug (and body slug), per namespace: "{namespace}\0{slug}" -> count. */
export function slugIndex(state: VaultState): LayeredMap<string, number> {
  return derivedIncremental(
    state,
    "slugIndex",
    (s) => {
      const out = new Map<string, number>();
      for (const rec of s.recs.values())
        for (const key of slugsOf(rec)) out.set(key, (out.get(key) ?? 0) + 1);
      return LayeredMap.from(out);
    },
    (prev, changes: readonly Change[]) => {
      const delta = new Map<string, number>();
      for (const c of changes) {
        if (c.kind !== "rec") continue;
        if (c.before) for (const key of slugsOf(c.before)) delta.set(key, (delta.get(key) ?? 0) - 1);
        if (c.after) for (const key of slugsOf(c.after)) delta.set(key, (delta.get(key) ?? 0) + 1);
      }
      const entries: [string, number | null][] = [];
      for (const [key, d] of delta) {
        if (d === 0) continue;
        const count = (prev.get(key) ?? 0) + d;
        entries.push([key, count > 0 ? count : null]);
      }
      return prev.with(entries);
    },
  );
}

/** Display slug of an item: `body.slug`, else `slug`. */
export function itemSlug(rec: VaultRecord): string {
  return typeof rec.body?.slug === "string" ? rec.body.slug : rec.slug;
}

/** Item display slug -> the first item having it. */
export function itemSlugMap(state: VaultState): ReadonlyMap<string, VaultRecord> {
  return derived(state, "itemSlugs", (s) => {
    const out = new Map<string, VaultRecord>();
    for (const rec of recordsOfType(s, "item")) {
      const slug = itemSlug(rec);
      if (!out.has(slug)) out.set(slug, rec);
    }
    return out;
  });
}

export function folderByRole(state: VaultState, role: string): VaultRecord | undefined {
  const map = derived(state, "folderRoles", (s) => {
    const out = new Map<string, VaultRecord>();
    for (const f of recordsOfType(s, "folder")) {
      if (typeof f.role === "string" && !out.has(f.role)) out.set(f.role, f);
    }
    return out;
  });
  return map.get(role);
}
