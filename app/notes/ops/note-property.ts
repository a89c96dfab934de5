// notes.property.set: sets, replaces or removes one property of a note, after
// checking that the property is still what the editor last saw.
import { checkNoteProperties } from "../property-check";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef } from "../../store/types";
import { familyOp } from "../../store/engine/op-registry";
import type { NotesOpArgs } from "./op-args";
import { isPlainObject } from "../../store/records/plain-object";

const notesOp = familyOp<NotesOpArgs>();

interface Args {
  id?: unknown;
  key?: unknown;
  base?: unknown;
  property?: unknown;
}

function propertySet(ctx: OpContext, args: Args) {
  const rec = ctx.get(typeof args.id === "string" ? args.id : "");
  if (!rec || rec.type !== "item" || !isPlainObject(rec.body))
    throw new OpError("not-found", "Note not found");
  const key = args.key;
  const list: unknown[] = Array.isArray(rec.body.properties) ? rec.body.properties : [];
  const at = list.findIndex((p) => isPlainObject(p) && p["id"] === key);
  const current = at >= 0 ? list[at] : null;
  // Compared as JSON text: the editor sends the raw property it started from.
  if (JSON.stringify(current ?? null) !== JSON.stringify(args.base ?? null)) {
    throw new OpError("conflict", "This property changed in another window. Your draft is still here.");
  }
  const property = args.property ?? null;
  if (property !== null && (!isPlainObject(property) || property["id"] !== key))
    throw new OpError("invalid", "Invalid property");
  if (property === null && at < 0) return;

  let next: unknown[];
  if (property === null) next = list.filter((_, i) => i !== at);
  else if (at >= 0) next = list.map((p, i) => (i === at ? property : p));
  else next = [...list, property];
  checkNoteProperties(next);

  ctx.patch(rec.id, { body: { ...rec.body, properties: next } });
  const text = property === null ? "Removed note property" : `Updated property ${String(property["name"])}`;
  ctx.log("updated", rec.id, text);
}

export const notePropertyOps: OpDef[] = [
  notesOp({
    name: "notes.property.set",
    label: "Edit note property",
    mode: "offline",
    undoable: true,
    roles: ["web"],
    exec: propertySet,
  }),
];
