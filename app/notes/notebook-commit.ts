// The notebook side of a commit: the notebook operations' changes to the stored
// notebook, and the memo revisions of rewritten bodies. The backend calls
// `notebookAtCommit` with every committed call; it returns the notebook to store,
// or undefined when the stored one stays as it is. Throws with the user-facing text
// (the operation is then rejected and nothing is written).
//
//   const nb = notebookAtCommit({ stored: content.notebook, call, before: oldState, after: newState, changes: entry.changes });
//   if (nb) next.notebook = nb;
import { isPageLike } from "../store/records/record-types";
import { resolveRecord } from "../store/records/records";
import type { Change, JournalEntry, NotebookDoc, OpCall, VaultState } from "../store/types";
import { batchBookmarks, moveBookmark, putBookmark, removeBookmark, type BookmarkWorld } from "./bookmarks";
import { checkAttachment, checkNotebook } from "./notebook-check";
import type { Attachment, Bookmark, Notebook, Revision } from "./notebook";
import { captureRevisions } from "./revisions";

const FAMILIES = ["vanta.asset.", "vanta.template.", "vanta.view.", "vanta.bookmark."];

/** True for an operation of the notebook family (committed even when it changes no record). */
export function isNotebookOp(name: string): boolean {
  return FAMILIES.some((prefix) => name.startsWith(prefix));
}

function copyNotebook(stored: unknown): Notebook {
  const nb = (typeof stored === "object" && stored !== null ? stored : {}) as Partial<Notebook>;
  const list = <T>(value: T[] | undefined): T[] => (Array.isArray(value) ? value.slice() : []);
  const out: Notebook = {
    ...nb,
    attachments: list(nb.attachments),
    history: list(nb.history),
    templates: list(nb.templates),
    views: list(nb.views),
  };
  if (nb.bookmarks !== undefined)
    out.bookmarks = Array.isArray(nb.bookmarks) ? nb.bookmarks.slice() : nb.bookmarks;
  return out;
}

function replaceById<T extends { id: string }>(list: T[], entry: T): T[] {
  const at = list.findIndex((e) => e.id === (entry as { id?: unknown })?.id);
  if (at < 0) return [...list, entry];
  const out = list.slice();
  out[at] = entry;
  return out;
}

/** The live id, or the id of the record that lists it as a former id (as the engine reads `id`). */
function liveId(state: VaultState, id: unknown): unknown {
  return typeof id === "string" ? (resolveRecord(state, id)?.id ?? id) : id;
}

function worldOf(state: VaultState): BookmarkWorld {
  return { record: (id) => state.recs.get(id), body: (id) => state.bodies.get(id) ?? "" };
}

/** The notebook after one notebook operation; checked in full. */
export function applyNotebookOp(
  stored: unknown,
  op: string,
  args: Record<string, unknown>,
  state: VaultState,
): Notebook {
  const nb = copyNotebook(stored);
  if (op.startsWith("vanta.asset.")) {
    const noteId = liveId(state, args["id"]);
    if (op !== "vanta.asset.put" && op !== "vanta.asset.remove")
      throw new Error("Unknown attachment operation");
    if (typeof noteId !== "string" || !isPageLike(state.recs.get(noteId))) throw new Error("Note not found");
    if (op === "vanta.asset.put") {
      const attachment = args["attachment"];
      checkAttachment(attachment);
      const entry = attachment as Attachment;
      const existing = nb.attachments.find((a) => a.id === entry.id);
      if (entry.note !== noteId || (existing && existing.note !== noteId)) {
        throw new Error("Attachment belongs to another note");
      }
      // A stored file goes to the end, also when it replaces one with its id.
      nb.attachments = [...nb.attachments.filter((a) => a.id !== entry.id), entry];
    } else {
      const id = args["attachmentId"];
      const at = nb.attachments.findIndex((a) => a.id === id && a.note === noteId);
      if (at < 0) throw new Error("Attachment not found");
      nb.attachments = nb.attachments.filter((_, i) => i !== at);
    }
  } else if (op === "vanta.template.put") {
    nb.templates = replaceById(nb.templates, args["template"] as Notebook["templates"][number]);
  } else if (op === "vanta.template.remove") {
    nb.templates = nb.templates.filter((t) => t.id !== args["id"]);
  } else if (op === "vanta.view.put") {
    nb.views = replaceById(nb.views, args["view"] as Notebook["views"][number]);
  } else if (op === "vanta.view.remove") {
    nb.views = nb.views.filter((v) => v.id !== args["id"]);
  } else if (op === "vanta.bookmark.change" || op === "vanta.bookmark.batch") {
    const list = (Array.isArray(nb.bookmarks) ? nb.bookmarks : []) as (Bookmark & {
      [key: string]: unknown;
    })[];
    const world = worldOf(state);
    let next: Bookmark[];
    if (op === "vanta.bookmark.batch") {
      next = batchBookmarks(list, args["ids"], args["action"], args["parent"] ?? null);
    } else if (args["op"] === "put") {
      next = putBookmark(list, args["bookmark"] as Bookmark & { [key: string]: unknown }, world);
    } else if (args["op"] === "remove") {
      next = removeBookmark(list, args["id"]);
    } else if (args["op"] === "move") {
      next = moveBookmark(list, args["id"], args["parent"] ?? null, args["before"]);
    } else {
      throw new Error("Unknown notebook operation");
    }
    nb.bookmarks = next;
  } else {
    throw new Error("Unknown notebook operation");
  }
  checkNotebook(nb);
  return nb;
}

export interface CommitInput {
  /** The notebook stored in the vault content (absent: empty). */
  stored: unknown;
  call: { opId: string; op: string; args?: Record<string, unknown>; at: string };
  /** The state the call ran against (for the titles of revised notes). */
  before: VaultState;
  /** The state the call produced. */
  after: VaultState;
  /** The call's net changes (its journal entry's `changes`). */
  changes: readonly Change[];
}

/** The notebook to store with this commit, or undefined when it stays unchanged. */
export function notebookAtCommit(input: CommitInput): Notebook | undefined {
  const { call, before, after, changes } = input;
  const notebookOp = isNotebookOp(call.op);
  let nb: Notebook = notebookOp
    ? applyNotebookOp(input.stored, call.op, call.args ?? {}, after)
    : copyNotebook(input.stored);
  const writes = changes.flatMap((c) =>
    c.kind === "body" ? [{ id: c.id, before: c.before, after: c.after }] : [],
  );
  const titleOf = (id: string) => {
    const title = before.recs.get(id)?.title;
    return typeof title === "string" ? title : null;
  };
  const { history, captured } = captureRevisions(
    nb.history as Revision[],
    writes,
    titleOf,
    call.opId,
    call.at,
  );
  // A note removed from the vault takes its files and memo history with it: nothing of a
  // permanently deleted entry stays behind in the notebook.
  const removed = new Set(changes.flatMap((c) => (c.kind === "rec" && c.after === null ? [c.id] : [])));
  const kept = <T extends { note: string }>(list: readonly T[]) => list.filter((e) => !removed.has(e.note));
  const attachments = removed.size > 0 ? kept(nb.attachments as Attachment[]) : nb.attachments;
  const keptHistory = removed.size > 0 ? kept(history) : history;
  const dropped = attachments.length !== nb.attachments.length || keptHistory.length !== history.length;
  if (!notebookOp && !captured && !dropped) return undefined;
  // Captured revisions are within their limits by construction (title cut, history
  // trimmed); the vault check at write time checks the whole notebook once more.
  if (captured || dropped) nb = { ...nb, history: keptHistory, attachments };
  return nb;
}

/** `notebookAtCommit` in the shape of the backend's notebook step option. */
export function notebookStep(input: {
  notebook: NotebookDoc | undefined;
  call: OpCall;
  entry: JournalEntry | undefined;
  before: VaultState;
  after: VaultState | undefined;
}): NotebookDoc | undefined {
  return notebookAtCommit({
    stored: input.notebook,
    call: input.call,
    before: input.before,
    after: input.after ?? input.before,
    changes: input.entry?.changes ?? [],
  }) as NotebookDoc | undefined;
}

/** The notebook part of every commit, as the host hands it to the local backend. */
export const notebookCommit = { isNotebookOp, step: notebookStep };
