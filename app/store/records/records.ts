// Read helpers over a vault state (all pure; a missing record is undefined).
//
//   getRecord(state, "settings:main"); resolveRecord(state, formerId); itemBySlug(state, "rent");
//   displayTitle(rec, state); recordRoute(rec, state); deletableReason(rec, state);
import { typeBehaviour } from "../registries/features";
import { recordType } from "./record-types";
import type { VaultRecord, VaultState } from "../types";
import { folderByRole, formerIdMap, itemSlugMap } from "./views";

export function getRecord(state: VaultState, id: string | null | undefined): VaultRecord | undefined {
  if (!id) return undefined;
  return state.recs.get(id);
}

/** The record with that id, else the record that lists it as a former id. */
export function resolveRecord(state: VaultState, id: string | null | undefined): VaultRecord | undefined {
  if (!id) return undefined;
  const live = state.recs.get(id);
  if (live) return live;
  const owner = formerIdMap(state).get(id);
  return owner === undefined ? undefined : state.recs.get(owner);
}

export function itemBySlug(state: VaultState, slug: string): VaultRecord | undefined {
  return itemSlugMap(state).get(slug);
}

export function homeFolder(state: VaultState, type: string): VaultRecord | undefined {
  const role = recordType(type)?.homeRole;
  return role === undefined ? undefined : folderByRole(state, role);
}

/** The folders from the root down to the folder; a cycle ends the walk. */
export function folderPath(state: VaultState, folderId: string | null | undefined): VaultRecord[] {
  const path: VaultRecord[] = [];
  const seen = new Set<string>();
  let id = folderId ?? null;
  while (id !== null && !seen.has(id)) {
    seen.add(id);
    const folder = state.recs.get(id);
    if (!folder || folder.type !== "folder") break;
    path.push(folder);
    id = folder.parent ?? null;
  }
  return path.reverse();
}

export function folderPathTitles(state: VaultState, folderId: string | null | undefined): string[] {
  return folderPath(state, folderId).map((f) =>
    typeof f.title === "string" && f.title !== "" ? f.title : String(f.dir ?? ""),
  );
}

/** "Deleted" for a missing record, else the title, else the type's title hook, else the slug. */
export function displayTitle(rec: VaultRecord | undefined, state: VaultState, today?: string): string {
  if (!rec) return "Deleted";
  if (rec.type === "item" && typeof rec.body?.title === "string" && rec.body.title !== "")
    return rec.body.title;
  if (typeof rec.title === "string" && rec.title !== "") return rec.title;
  const hook = typeBehaviour(rec.type)?.title;
  if (hook) return hook(rec, state, today);
  return rec.slug;
}

export function recordRoute(rec: VaultRecord | undefined, state: VaultState): string {
  if (!rec) return "#/inbox";
  const hook = typeBehaviour(rec.type)?.route;
  return hook ? hook(rec, state) : "#/inbox";
}

/** A refusal text, or null when the record may be deleted. */
export function deletableReason(rec: VaultRecord, state: VaultState): string | null {
  const hook = typeBehaviour(rec.type)?.deletable;
  return hook ? hook(rec, state) : null;
}

export function bodyOf(state: VaultState, id: string): string {
  return state.bodies.get(id) ?? "";
}

export function settingsOf(state: VaultState): VaultRecord {
  const rec = state.recs.get("settings:main");
  if (!rec) throw new Error("settings record missing");
  return rec;
}
