// The notebook operations. Their change to the notebook document is computed and
// checked when the backend commits them (app/notes/notebook-commit.ts); here the two
// attachment operations only touch the note and log the change. Not undoable.
//
// Arguments: vanta.asset.put { id: note id, attachment }, vanta.asset.remove { id: note
// id, attachmentId }, vanta.template.put { template }, vanta.template.remove { id },
// vanta.view.put { view }, vanta.view.remove { id }, vanta.bookmark.change { op: "put",
// bookmark } | { op: "remove", id } | { op: "move", id, parent, before? },
// vanta.bookmark.batch { ids, action: "remove" | "move", parent }.
import { OpError } from "../../store/engine/op-error";
import { isPageLike } from "../../store/records/record-types";
import type { OpContext, OpDef, OpExec, Unchecked } from "../../store/types";
import type { NotebookOpName, NotesOpArgs } from "./op-args";

function touchNote(ctx: OpContext, args: { id?: unknown }) {
  const rec = ctx.get(typeof args.id === "string" ? args.id : "");
  if (!rec || !isPageLike(rec)) throw new OpError("not-found", "Note not found");
  ctx.patch(rec.id, {});
  ctx.log("updated", rec.id, "Updated attachments");
}

const nothing = () => undefined;

const notebookOp = <K extends NotebookOpName>(
  name: K,
  exec: OpExec<Unchecked<NotesOpArgs[K]>>,
): OpDef<Unchecked<NotesOpArgs[K]>> => ({
  name,
  label: "Update notebook",
  mode: "offline",
  undoable: false,
  roles: ["web"],
  exec,
});

export const notebookOps: OpDef[] = [
  notebookOp("vanta.asset.put", touchNote),
  notebookOp("vanta.asset.remove", touchNote),
  notebookOp("vanta.template.put", nothing),
  notebookOp("vanta.template.remove", nothing),
  notebookOp("vanta.view.put", nothing),
  notebookOp("vanta.view.remove", nothing),
  notebookOp("vanta.bookmark.change", nothing),
  notebookOp("vanta.bookmark.batch", nothing),
];
