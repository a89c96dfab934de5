// Derived views of a vault state, each built on first use and cached for the life of
// that state object (see `derived` in state.ts).
//
//   recordsOfType(state, "folder"); folderChildren(state, null); folderByRole(state, "inbox");
import { hasFacet } from "./facets";
import { derived } from "./state";
import type { Facet, VaultRecord, VaultState } from "./types";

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

/** Former id -> record id (the first record listing it). Live ids win at lookup time. */
export function formerIdMap(state: VaultState): ReadonlyMap<string, string> {
  return derived(state, "formerIds", (s) => {
    const out = new Map<string, string>();
    for (const rec of s.recs.values()) {
      if (!Array.isArray(rec.ids)) continue;
      for (const former of rec.ids) if (typeof former === "string" && !out.has(former)) out.set(former, rec.id);
    }
    return out;
  });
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

/** Target id -> ids of records whose links facet points at it (planning modules). */
export function inboundLinks(state: VaultState): ReadonlyMap<string, readonly string[]> {
  return derived(state, "inbound", (s) => {
    const out = new Map<string, string[]>();
    const add = (target: unknown, from: string) => {
      if (typeof target !== "string") return;
      let list = out.get(target);
      if (!list) out.set(target, (list = []));
      if (!list.includes(from)) list.push(from);
    };
    for (const rec of itemsWithFacet(s, "links")) {
      const links = rec.links!;
      for (const key of ["people", "about"] as const) if (Array.isArray(links[key])) for (const t of links[key]!) add(t, rec.id);
      add(links.project, rec.id);
      add(links.place, rec.id);
    }
    return out;
  });
}
