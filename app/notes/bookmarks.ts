// Changes to the bookmark list: put, remove, move and batch. Each returns a new list
// and throws with the user-facing text on a refusal; the caller runs the notebook
// check on the result.
import { checkBookmarks } from "./notebook-check";
import type { Bookmark } from "./notebook";
import { noteHeadings } from "./note-headings";

/** What a bookmark change may look up in the vault. */
export interface BookmarkWorld {
  record(id: string): { readonly [key: string]: unknown } | undefined;
  body(id: string): string;
}

type Entry = Bookmark & { [key: string]: unknown };

function effectiveBookmarked(b: Entry): boolean {
  return (b["bookmarked"] ?? b["pinned"]) === true;
}

/** Two bookmarks are the same when they point at the same thing (groups: the same label, any case). */
export function sameBookmark(a: Entry, b: Entry): boolean {
  if (a.kind !== b.kind) return false;
  switch (a.kind) {
    case "group":
      return a.label.toLowerCase() === b.label.toLowerCase();
    case "search":
      return a["query"] === b["query"] && effectiveBookmarked(a) === effectiveBookmarked(b);
    case "heading":
      return a["target"] === b["target"] && a["heading"] === b["heading"];
    default:
      return a["target"] === b["target"];
  }
}

function isNotesFolder(rec: { readonly [key: string]: unknown }): boolean {
  return rec["type"] === "folder" && rec["tree"] === "notes";
}

function hasBodyFacet(rec: { readonly [key: string]: unknown }): boolean {
  return rec["type"] === "item" && typeof rec["body"] === "object" && rec["body"] !== null;
}

/** Why a bookmark's target cannot be bookmarked now, or null when it is available (or has no target). */
export function targetProblem(entry: Entry, world: BookmarkWorld): string | null {
  if (entry.kind !== "note" && entry.kind !== "folder" && entry.kind !== "heading") return null;
  const rec = world.record(entry["target"] as string);
  if (entry.kind === "folder") {
    return rec && !rec["archived"] && isNotesFolder(rec) ? null : "Item is archived or removed";
  }
  if (!rec || rec["archived"] || !hasBodyFacet(rec)) return "Note is archived or removed";
  if (entry.kind === "heading") {
    const heading = entry["heading"] as string;
    if (!noteHeadings(world.body(rec["id"] as string)).includes(heading.trim()))
      return "Heading no longer exists";
  }
  return null;
}

function parentOf(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

export function putBookmark(list: readonly Entry[], entry: Entry, world: BookmarkWorld): Entry[] {
  const at = list.findIndex((b) => b.id === entry?.id);
  const next = at >= 0 ? list.map((b, i) => (i === at ? entry : b)) : [...list, entry];
  checkBookmarks(next);
  const existing = at >= 0 ? list[at]! : undefined;
  if (existing && existing.kind !== entry.kind) throw new Error("Bookmark type cannot change");
  if (!existing || !sameBookmark(existing, entry)) {
    const problem = targetProblem(entry, world);
    if (problem) throw new Error(problem);
  }
  if (list.some((b) => b.id !== entry.id && b.parent === entry.parent && sameBookmark(b, entry))) {
    throw new Error("Already bookmarked in this group");
  }
  return next;
}

export function removeBookmark(list: readonly Entry[], id: unknown): Entry[] {
  const at = list.findIndex((b) => b.id === id);
  if (at < 0) throw new Error("Bookmark not found");
  const entry = list[at]!;
  const siblings = list.filter((b) => b.parent === entry.parent && b.id !== entry.id);
  const moved: Entry[] = [];
  for (const child of list) {
    if (child.parent !== entry.id) continue;
    if (siblings.some((s) => sameBookmark(s, child))) {
      if (child.kind === "group")
        throw new Error(`Rename the group “${child.label}” before removing this one`);
      continue;
    }
    moved.push({ ...child, parent: entry.parent });
  }
  const out: Entry[] = [];
  list.forEach((b, i) => {
    if (i === at) out.push(...moved);
    else if (b.parent !== entry.id) out.push(b);
  });
  return out;
}

export function moveBookmark(
  list: readonly Entry[],
  id: unknown,
  parentArg: unknown,
  before?: unknown,
): Entry[] {
  const entry = list.find((b) => b.id === id);
  if (!entry) throw new Error("Bookmark not found");
  const parent = parentOf(parentArg);
  if (before !== undefined && before !== null && before === id) throw new Error("Choose another position");
  if (list.some((b) => b.id !== entry.id && b.parent === parent && sameBookmark(b, entry))) {
    throw new Error("Already bookmarked in this group");
  }
  const rest = list.filter((b) => b !== entry);
  const moved = { ...entry, parent } as Entry;
  if (before !== undefined && before !== null) {
    const at = rest.findIndex((b) => b.id === before && b.parent === parent);
    if (at < 0) throw new Error("The bookmark destination changed");
    rest.splice(at, 0, moved);
    return rest;
  }
  let last = -1;
  rest.forEach((b, i) => {
    if (b.parent === parent) last = i;
  });
  if (last < 0) rest.push(moved);
  else rest.splice(last + 1, 0, moved);
  return rest;
}

export function batchBookmarks(
  list: readonly Entry[],
  ids: unknown,
  action: unknown,
  parentArg: unknown,
): Entry[] {
  if (
    !Array.isArray(ids) ||
    ids.length < 1 ||
    ids.length > 500 ||
    (action !== "remove" && action !== "move")
  ) {
    throw new Error("Select between 1 and 500 bookmarks");
  }
  const byId = new Map(list.map((b) => [b.id, b]));
  if (!ids.every((id) => typeof id === "string" && byId.has(id)))
    throw new Error("A selected bookmark no longer exists");
  const selected = [...new Set(ids as string[])];
  const parent = parentOf(parentArg);
  let work: Entry[] = list.slice();
  if (action === "move") {
    if (parent !== null && byId.get(parent)?.kind !== "group") throw new Error("Choose a bookmark group");
    const chosen = new Set(selected);
    const hasChosenAncestor = (id: string) => {
      const seen = new Set<string>();
      let up = byId.get(id)?.parent ?? null;
      while (up !== null && !seen.has(up)) {
        if (chosen.has(up)) return true;
        seen.add(up);
        up = byId.get(up)?.parent ?? null;
      }
      return false;
    };
    for (const id of selected) if (!hasChosenAncestor(id)) work = moveBookmark(work, id, parent);
    return work;
  }
  for (const id of selected) {
    // A child dropped as a duplicate while its group was removed is already gone.
    if (work.some((b) => b.id === id)) work = removeBookmark(work, id);
  }
  return work;
}
