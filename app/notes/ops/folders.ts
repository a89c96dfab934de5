// Folder operations and moves between folders: folder.create, folder.rename,
// folder.move, folder.delete, page.move and vanta.tree.place (manual order).
//
// Arguments: folder.create { id, tree, title, parent? }, folder.rename { id, title },
// folder.move { id, to }, folder.delete { id }, page.move { ids | id, to },
// vanta.tree.place { id, to, before? | after? }.
import { applyFolderOrder, folderOrderOf } from "../folder-order";
import { ROLE_TEXTS } from "../../store/registries/features";
import { idSuffix } from "../../store/records/ids";
import { runSubOp } from "../../store/engine/engine";
import { OpError } from "../../store/engine/op-error";
import { isPageLike, recordType } from "../../store/records/record-types";
import { displayTitle, recordRoute } from "../../store/records/records";
import { normalizeText, slugify } from "../../store/records/text";
import type { OpContext, OpDef, OpErrorCode, OpResult, VaultRecord } from "../../store/types";
import { containerOf, folderByRole, folderChildren } from "../../store/records/views";
import { familyOp } from "../../store/engine/op-registry";
import type { NotesOpArgs } from "./op-args";

const notesOp = familyOp<NotesOpArgs>();

type Tree = "notes" | "wiki";
const TREE_WORD: Record<Tree, string> = { notes: "Notes", wiki: "Wiki" };
const FOLDER_ID = /^folder:\S{1,200}$/;

class Refusal {
  constructor(
    readonly code: OpErrorCode,
    readonly message: string,
  ) {}
  raise(): never {
    throw new OpError(this.code, this.message);
  }
}

const isFolder = (rec: VaultRecord | undefined): rec is VaultRecord => rec?.type === "folder";

function titleOf(ctx: OpContext, rec: VaultRecord | undefined): string {
  return displayTitle(rec, ctx.state);
}

/** Collapsed and trimmed, as folder titles are stored. */
function cleanName(value: unknown): string {
  return (typeof value === "string" ? value : "").replace(/\s+/g, " ").trim();
}

function siblingFolders(
  ctx: OpContext,
  parent: string | null,
  tree: unknown,
  selfId: string | null,
): VaultRecord[] {
  return folderChildren(ctx.state, parent).filter(
    (r) => isFolder(r) && r.tree === tree && r.id !== selfId && (r.parent ?? null) === parent,
  );
}

/** The name rule for a folder title under a parent; returns the title to store. */
function nameRule(
  ctx: OpContext,
  value: unknown,
  parent: string | null,
  tree: unknown,
  selfId: string | null,
): string {
  const title = cleanName(value);
  const key = normalizeText(title);
  if (key === "") throw new OpError("invalid", "Name can't be empty.", { field: "title" });
  if (title.includes("/")) throw new OpError("invalid", "Folder names can't contain /.", { field: "title" });
  const taken = new Set(
    siblingFolders(ctx, parent, tree, selfId).map((f) => normalizeText(String(f.title ?? ""))),
  );
  if (taken.has(key)) {
    let n = 2;
    while (taken.has(normalizeText(`${title} ${n}`))) n++;
    throw new OpError("duplicate-title", `A folder called ${title} exists here.`, {
      field: "title",
      hint: `${title} ${n}`,
    });
  }
  return title;
}

/** The slug of the title, made unique among the sibling folders of the same tree. */
function uniqueDir(
  ctx: OpContext,
  title: string,
  parent: string | null,
  tree: unknown,
  selfId: string | null,
): string {
  const taken = new Set(siblingFolders(ctx, parent, tree, selfId).map((f) => f.dir));
  const base = slugify(title);
  if (!taken.has(base)) return base;
  let n = 2;
  while (taken.has(`${base}-${n}`)) n++;
  return `${base}-${n}`;
}

function lockText(folder: VaultRecord): string | null {
  if (!folder.locked) return null;
  return (typeof folder.role === "string" && ROLE_TEXTS[folder.role]) || "This folder is locked.";
}

function boundTo(ctx: OpContext, folder: VaultRecord): { title: string; label: string } | null {
  if (typeof folder.bind !== "string" || folder.bind === "") return null;
  const bound = ctx.get(folder.bind);
  if (!bound) return null;
  return { title: titleOf(ctx, bound), label: (recordType(bound.type)?.label ?? bound.type).toLowerCase() };
}

/** The rename or delete rule: the folder, or a refusal. */
function editableFolder(ctx: OpContext, id: unknown, verb: "Rename" | "Delete"): VaultRecord {
  const folder = ctx.get(typeof id === "string" ? id : "");
  if (!isFolder(folder)) throw new OpError("not-found", "Folder not found.");
  const locked = lockText(folder);
  if (locked) throw new OpError("locked", locked);
  const bound = boundTo(ctx, folder);
  if (bound) throw new OpError("locked", `Belongs to ${bound.title}. ${verb} the ${bound.label} instead.`);
  return folder;
}

/** True when `candidate` is the folder or lies inside it. */
function isWithin(ctx: OpContext, folderId: string, candidate: string): boolean {
  const seen = new Set<string>();
  let id: string | null = candidate;
  while (id !== null && !seen.has(id)) {
    if (id === folderId) return true;
    seen.add(id);
    const rec = ctx.get(id);
    id = isFolder(rec) ? (rec.parent ?? null) : null;
  }
  return false;
}

/** The folder move rule without the name rule: a refusal, or null. */
function folderMoveRefusal(ctx: OpContext, folder: VaultRecord | undefined, to: unknown): Refusal | null {
  if (!isFolder(folder)) return new Refusal("locked", "Folder not found.");
  const locked = lockText(folder);
  if (locked) return new Refusal("locked", locked);
  const bound = boundTo(ctx, folder);
  if (bound) return new Refusal("locked", `Belongs to ${bound.title}. It moves with it.`);
  if (typeof to !== "string" || to === "") return new Refusal("locked", "Folders live inside Notes or Wiki.");
  const parent = ctx.get(to);
  if (!isFolder(parent)) return new Refusal("locked", "Target folder not found.");
  if (parent.tree !== folder.tree)
    return new Refusal("locked", `Folders stay in ${TREE_WORD[folder.tree as Tree] ?? folder.tree}.`);
  if (isWithin(ctx, folder.id, parent.id)) return new Refusal("locked", "A folder can't move into itself.");
  if ((folder.parent ?? null) === parent.id) return new Refusal("invalid", "Already here.");
  return null;
}

/** The tree a page of this record's type lives in. */
function pageTree(rec: VaultRecord): string | undefined {
  if (rec.type === "item") return "notes";
  return recordType(rec.type)?.tree;
}

function notePlacementRefusal(ctx: OpContext, rec: VaultRecord, to: unknown): Refusal | null {
  const folder = ctx.get(typeof to === "string" ? to : "");
  if (!isFolder(folder)) return new Refusal("not-found", "Folder not found.");
  const tree = pageTree(rec);
  if (tree !== folder.tree)
    return new Refusal("invalid", tree === "wiki" ? "Wiki pages stay in the Wiki." : "Notes stay in Notes.");
  return null;
}

/** Puts a page into a folder without changing its update time. */
function placePage(ctx: OpContext, rec: VaultRecord, folderId: string): void {
  if (rec.type === "item" && rec.body) ctx.patch(rec.id, { body: { ...rec.body, folder: folderId } }, false);
  else ctx.patch(rec.id, { folder: folderId }, false);
}

function moveFolder(ctx: OpContext, folder: VaultRecord, parentId: string): void {
  // A folder without a title is known by its directory name.
  const title = nameRule(ctx, folder.title ?? folder.dir, parentId, folder.tree, folder.id);
  ctx.patch(folder.id, { parent: parentId, dir: uniqueDir(ctx, title, parentId, folder.tree, folder.id) });
}

function folderCreate(
  ctx: OpContext,
  args: { id?: unknown; tree?: unknown; title?: unknown; parent?: unknown },
): OpResult {
  const tree = args.tree;
  if (tree !== "notes" && tree !== "wiki") throw new OpError("invalid", "Pick Notes or Wiki");
  const id = args.id;
  if (typeof id !== "string" || !FOLDER_ID.test(id)) throw new OpError("invalid", "Bad folder id");
  let parent: string | null = typeof args.parent === "string" && args.parent !== "" ? args.parent : null;
  if (parent === null && tree === "notes") parent = folderByRole(ctx.state, "inbox")?.id ?? null;
  if (parent !== null) {
    const parentRec = ctx.get(parent);
    if (!isFolder(parentRec)) throw new OpError("not-found", "Target folder not found.");
    if (parentRec.tree !== tree) throw new OpError("invalid", `Folders stay in ${TREE_WORD[tree]}.`);
  }
  const title = nameRule(ctx, args.title, parent, tree, null);
  const folder = ctx.create({
    id,
    type: "folder",
    slug: idSuffix(id),
    title,
    tree,
    parent,
    dir: uniqueDir(ctx, title, parent, tree, null),
    locked: false,
  });
  return {
    toast: { text: `Created folder ${title}`, undo: true, name: title },
    nav: recordRoute(folder, ctx.state),
  };
}

function folderRename(ctx: OpContext, args: { id?: unknown; title?: unknown }): OpResult | undefined {
  const folder = editableFolder(ctx, args.id, "Rename");
  if (cleanName(args.title) === folder.title) return undefined;
  const parent = folder.parent ?? null;
  const title = nameRule(ctx, args.title, parent, folder.tree, folder.id);
  ctx.patch(folder.id, { title, dir: uniqueDir(ctx, title, parent, folder.tree, folder.id) });
  return { toast: { text: `Renamed to ${title}`, undo: true, name: title } };
}

function folderMove(ctx: OpContext, args: { id?: unknown; to?: unknown }): OpResult {
  const folder = ctx.get(typeof args.id === "string" ? args.id : "");
  folderMoveRefusal(ctx, folder, args.to)?.raise();
  const target = ctx.get(args.to as string)!;
  moveFolder(ctx, folder!, target.id);
  const title = titleOf(ctx, folder);
  return { toast: { text: `Moved ${title} to ${titleOf(ctx, target)}`, undo: true, name: title } };
}

function folderDelete(ctx: OpContext, args: { id?: unknown }): OpResult {
  const folder = editableFolder(ctx, args.id, "Delete");
  const parent = folder.parent ?? null;
  const contents = folderChildren(ctx.state, folder.id).slice();
  const pages = contents.filter((r) => !isFolder(r));
  let pageHome = parent;
  if (pageHome === null && pages.length > 0) {
    const roleHome = folderByRole(ctx.state, folder.tree === "wiki" ? "topics" : "inbox");
    const fallback = folderChildren(ctx.state, null).find(
      (r) => isFolder(r) && r.tree === folder.tree && !r.locked && r.id !== folder.id,
    );
    pageHome = (roleHome && roleHome.id !== folder.id ? roleHome.id : fallback?.id) ?? null;
    if (pageHome === null) throw new OpError("invalid", "No folder to move the pages to");
  }
  for (const child of contents) {
    if (isFolder(child)) {
      ctx.patch(child.id, {
        parent,
        dir: uniqueDir(ctx, String(child.title ?? child.dir ?? ""), parent, child.tree, child.id),
      });
    } else {
      placePage(ctx, child, pageHome!);
    }
  }
  const title = titleOf(ctx, folder);
  ctx.remove(folder.id);
  const parentRec = parent === null ? undefined : ctx.get(parent);
  return {
    toast: { text: `Deleted folder ${title}`, undo: true, name: title },
    nav: parentRec ? recordRoute(parentRec, ctx.state) : `#/${folder.tree}`,
  };
}

function pageMove(ctx: OpContext, args: { ids?: unknown; id?: unknown; to?: unknown }): OpResult | undefined {
  const ids = Array.isArray(args.ids) ? args.ids : typeof args.id === "string" ? [args.id] : [];
  if (ids.length === 0) throw new OpError("invalid", "Nothing to move");
  const target = ctx.get(typeof args.to === "string" ? args.to : "");
  if (!isFolder(target)) throw new OpError("not-found", "Folder not found.");
  const moved: VaultRecord[] = [];
  for (const id of ids) {
    const rec = ctx.get(typeof id === "string" ? id : "");
    if (isFolder(rec)) {
      const refusal = folderMoveRefusal(ctx, rec, target.id);
      // A folder already in place is skipped, like a page already there.
      if (refusal && refusal.message === "Already here.") continue;
      refusal?.raise();
      moveFolder(ctx, rec, target.id);
      moved.push(rec);
      continue;
    }
    if (!rec || !isPageLike(rec)) throw new OpError("invalid", "Only pages and folders move between folders");
    notePlacementRefusal(ctx, rec, target.id)?.raise();
    if (containerOf(rec) === target.id) continue;
    placePage(ctx, rec, target.id);
    moved.push(rec);
  }
  if (moved.length === 0) return undefined;
  const what = moved.length === 1 ? titleOf(ctx, moved[0]) : `${moved.length} pages`;
  return {
    toast: {
      text: `Moved ${what} to ${titleOf(ctx, target)}`,
      undo: true,
      ...(moved.length === 1 ? { name: what } : {}),
    },
  };
}

function treePlace(
  ctx: OpContext,
  args: { id?: unknown; to?: unknown; before?: unknown; after?: unknown },
): OpResult {
  const rec = ctx.get(typeof args.id === "string" ? args.id : "");
  const target = ctx.get(typeof args.to === "string" ? args.to : "");
  if (!rec || !isFolder(target) || target.tree !== "notes" || target.archived)
    throw new OpError("invalid", "Pick a Notes folder");
  let refusal: Refusal | null;
  if (isFolder(rec)) refusal = folderMoveRefusal(ctx, rec, target.id);
  else if (isPageLike(rec)) refusal = notePlacementRefusal(ctx, rec, target.id);
  else throw new OpError("invalid", "Only notes and folders can move");
  if (refusal && refusal.message !== "Already here.") refusal.raise();
  const hasBefore = args.before !== undefined && args.before !== null;
  const hasAfter = args.after !== undefined && args.after !== null;
  if (rec.archived || (hasBefore && hasAfter)) throw new OpError("invalid", "Invalid placement");

  const siblings = applyFolderOrder(folderChildren(ctx.state, target.id), folderOrderOf(target))
    .map((r) => r.id)
    .filter((id) => id !== rec.id);
  const anchor = hasBefore ? args.before : hasAfter ? args.after : undefined;
  let at = siblings.length;
  if (anchor !== undefined) {
    const found = siblings.indexOf(anchor as string);
    if (found < 0) throw new OpError("conflict", "The destination changed. Try dragging again.");
    at = hasAfter ? found + 1 : found;
  }
  siblings.splice(at, 0, rec.id);

  const from = containerOf(rec) ?? null;
  if (from !== target.id) {
    runSubOp(ctx, { op: "page.move", args: { ids: [rec.id], to: target.id } });
    const old = from === null ? undefined : ctx.get(from);
    if (isFolder(old) && Array.isArray(old.vantaOrder) && old.vantaOrder.includes(rec.id)) {
      ctx.patch(old.id, { vantaOrder: old.vantaOrder.filter((id) => id !== rec.id) }, false);
    }
  }
  ctx.patch(target.id, { vantaOrder: siblings }, false);
  const title = typeof rec.title === "string" && rec.title !== "" ? rec.title : "item";
  const targetTitle = typeof target.title === "string" && target.title !== "" ? target.title : "Vault";
  ctx.log("moved", rec.id, `Placed ${title} in ${targetTitle}`);
  return { toast: { text: `Reorganized ${title}`, undo: true, name: title } };
}

const W = ["web"] as OpDef["roles"];
const WC = ["web", "cli"] as OpDef["roles"];
const WCA = ["web", "cli", "agent-intake"] as OpDef["roles"];

export const folderOps: OpDef[] = [
  notesOp({
    name: "folder.create",
    label: "New folder",
    mode: "offline",
    undoable: true,
    roles: WCA,
    ids: ["id"],
    exec: folderCreate,
  }),
  notesOp({
    name: "folder.rename",
    label: "Rename",
    mode: "online",
    undoable: true,
    roles: WC,
    exec: folderRename,
  }),
  notesOp({
    name: "folder.move",
    label: "Move",
    mode: "online",
    undoable: true,
    roles: WC,
    exec: folderMove,
  }),
  notesOp({
    name: "folder.delete",
    label: "Delete folder",
    mode: "online",
    undoable: true,
    roles: WC,
    exec: folderDelete,
  }),
  notesOp({ name: "page.move", label: "Move", mode: "online", undoable: true, roles: WCA, exec: pageMove }),
  notesOp({
    name: "vanta.tree.place",
    label: "Reorganize",
    mode: "offline",
    undoable: true,
    roles: W,
    exec: treePlace,
  }),
];
