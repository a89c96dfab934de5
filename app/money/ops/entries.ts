// Deleting and restoring entries. A deleted transaction, recurring plan or transfer stays
// in the vault, archived and marked with the day it was deleted, so it is out of every
// list, total and figure but can be restored from the "Deleted" view. Records archived for
// other reasons (the originals of a paired transfer) carry no mark and are never listed
// there. A transfer is one record shown in two accounts: deleting it from either takes
// both sides. Deleting permanently removes a deleted entry from the vault for good.
//
//   dispatch("money.entry.delete", { id });   // toast "Deleted Rent." with Undo
//   dispatch("money.entry.restore", { id });  // toast "Restored Rent."
//   dispatch("money.entry.purge", { id });    // toast "Deleted Rent permanently."
import {
  DELETED_PROPERTY,
  FINANCE_PROPERTY,
  MONEY_PROPERTY_NAMES,
  bodyFacet,
  noteProperty,
  recordTitle,
} from "../../notes/note-properties";
import { checkNoteProperties } from "../../notes/property-check";
import { OpError } from "../../store/engine/op-error";
import type { NoteProperty, OpContext, OpDef, VaultRecord } from "../../store/types";
import { financeDataOf } from "../accounts";
import { idArg, moneyOp } from "./shared";

export const ENTRY_NOT_FOUND = "This entry no longer exists.";
export const FINANCE_NOT_DELETABLE =
  "Remove accounts, transfers, rules and rates on the Accounts or Rules screen.";
export const NOT_DELETED = "This entry is not in Deleted.";

/** Whether a record is a deleted entry: archived and marked. */
export function isDeletedEntry(record: VaultRecord): boolean {
  return record.archived !== null && noteProperty(record, DELETED_PROPERTY) !== null;
}

function properties(record: VaultRecord): readonly NoteProperty[] {
  return record.body?.properties ?? [];
}

function entryDelete(ctx: OpContext, args: { id?: unknown }) {
  const rec = ctx.get(idArg(args.id));
  if (!rec || !bodyFacet(rec)) throw new OpError("not-found", ENTRY_NOT_FOUND);
  if (noteProperty(rec, FINANCE_PROPERTY) !== null && financeDataOf(rec)?.kind !== "transfer") {
    throw new OpError("invalid", FINANCE_NOT_DELETABLE);
  }
  if (rec.archived) return;
  const title = recordTitle(rec);
  const mark: NoteProperty = {
    id: DELETED_PROPERTY,
    name: MONEY_PROPERTY_NAMES[DELETED_PROPERTY]!,
    type: "text",
    value: ctx.now,
  };
  const list = [...properties(rec).filter((p) => p.id !== DELETED_PROPERTY), mark];
  checkNoteProperties(list);
  ctx.patch(rec.id, { archived: ctx.now, body: { ...rec.body!, properties: list } });
  ctx.log("archived", rec.id, `Deleted ${title}`);
  return { toast: { text: `Deleted ${title}.`, undo: true, name: title } };
}

function entryRestore(ctx: OpContext, args: { id?: unknown }) {
  const rec = ctx.get(idArg(args.id));
  if (!rec || !bodyFacet(rec)) throw new OpError("not-found", ENTRY_NOT_FOUND);
  if (!isDeletedEntry(rec)) throw new OpError("invalid", NOT_DELETED);
  const title = recordTitle(rec);
  const list = properties(rec).filter((p) => p.id !== DELETED_PROPERTY);
  ctx.patch(rec.id, { archived: null, body: { ...rec.body!, properties: list } });
  ctx.log("restored", rec.id, `Restored ${title}`);
  return { toast: { text: `Restored ${title}.`, undo: true, name: title } };
}

function entryPurge(ctx: OpContext, args: { id?: unknown }) {
  const rec = ctx.get(idArg(args.id));
  if (!rec || !bodyFacet(rec)) throw new OpError("not-found", ENTRY_NOT_FOUND);
  if (!isDeletedEntry(rec)) throw new OpError("invalid", NOT_DELETED);
  const title = recordTitle(rec);
  ctx.remove(rec.id);
  ctx.log("removed", rec.id, `Deleted ${title} permanently`);
  return { toast: { text: `Deleted ${title} permanently.`, undo: false, name: title } };
}

export const entryOps: OpDef[] = [
  moneyOp("money.entry.delete", "Delete entry", entryDelete),
  moneyOp("money.entry.restore", "Restore entry", entryRestore),
  // Gone for good: the confirm says it cannot be undone, so the undo list does not keep it.
  { ...moneyOp("money.entry.purge", "Delete entry permanently", entryPurge), undoable: false },
];
