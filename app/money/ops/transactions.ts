// Transaction operations: creating a money record note, writing its details,
// renaming it, and the transaction page's combined save.
//
//   dispatch("product.record.create", { id: "note:…", title, body, details, folder });
//   dispatch("money.transaction.update", { id, baseDetails, baseTitle, baseBody, details, title, body });
import {
  DETAILS_PROPERTY,
  MONEY_PROPERTY_NAMES,
  isNotesFolder,
  notePropertyText,
  recordTitle,
  NOTES_INBOX_ID,
} from "../../notes/note-properties";
import { contentHash } from "../../store/records/content-hash";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef } from "../../store/types";
import { MAX_MEMO_CHARS, detailsText, validateMoneyDetails } from "../money-details";
import {
  idArg,
  isTitleText,
  moneyOp,
  mustNote,
  nullableBase,
  writeNoteProperty,
  runMoneySubOp,
} from "./shared";

export const DETAILS_CONFLICT = "These details changed in another window. Your draft is still here.";
export const TITLE_CONFLICT = "This title changed in another window. Your draft is still here.";
export const TRANSACTION_CONFLICT = "This transaction changed in another window. Your draft is still here.";

interface CreateArgs {
  id?: unknown;
  title?: unknown;
  body?: unknown;
  details?: unknown;
  folder?: unknown;
}

function recordCreate(ctx: OpContext, args: CreateArgs): void {
  const details = validateMoneyDetails(args.details);
  if (typeof args.body !== "string" || args.body.length > MAX_MEMO_CHARS) {
    throw new OpError("invalid", "Text must be at most 400,000 characters", { field: "body" });
  }
  const folderId = args.folder === undefined || args.folder === null ? NOTES_INBOX_ID : idArg(args.folder);
  const folder = ctx.get(folderId);
  if (!folder) throw new OpError("not-found", "Record not found");
  if (!isNotesFolder(folder)) throw new OpError("invalid", "Choose a valid folder", { field: "folder" });
  if (!isTitleText(args.title)) {
    throw new OpError("invalid", "Add a title of up to 200 characters", { field: "title" });
  }
  const id = idArg(args.id);
  runMoneySubOp(ctx, {
    op: "item.create",
    args: { id, title: args.title, facets: { body: { folder: folderId } }, body: args.body },
  });
  runMoneySubOp(ctx, { op: "body.set", args: { id, body: args.body } });
  runMoneySubOp(ctx, { op: "product.record.details", args: { id, base: null, details } });
}

function recordDetails(ctx: OpContext, args: { id?: unknown; base?: unknown; details?: unknown }): void {
  const rec = mustNote(ctx, idArg(args.id), "Record not found");
  if (notePropertyText(rec, DETAILS_PROPERTY) !== nullableBase(args.base)) {
    throw new OpError("conflict", DETAILS_CONFLICT);
  }
  const details = validateMoneyDetails(args.details);
  writeNoteProperty(
    ctx,
    rec.id,
    {
      id: DETAILS_PROPERTY,
      name: MONEY_PROPERTY_NAMES[DETAILS_PROPERTY]!,
      type: "text",
      value: detailsText(details),
    },
    "Record not found",
  );
  ctx.log("updated", rec.id, "Updated record details");
}

function renameRecord(ctx: OpContext, args: { id?: unknown; base?: unknown; title?: unknown }): void {
  const rec = mustNote(ctx, idArg(args.id), "Record not found");
  if (recordTitle(rec) !== args.base) throw new OpError("conflict", TITLE_CONFLICT);
  if (!isTitleText(args.title)) {
    throw new OpError("invalid", "Add a title of up to 200 characters", { field: "title" });
  }
  runMoneySubOp(ctx, { op: "item.rename", args: { id: rec.id, title: args.title } });
}

export interface TransactionUpdateArgs {
  id?: unknown;
  baseDetails?: unknown;
  baseTitle?: unknown;
  baseBody?: unknown;
  details?: unknown;
  title?: unknown;
  body?: unknown;
}

/** The transaction's raw details, title and memo hash must all be what the editor started from. */
export function transactionUnchanged(ctx: OpContext, id: string, args: TransactionUpdateArgs): boolean {
  const rec = ctx.get(id);
  if (!rec) return false;
  return (
    notePropertyText(rec, DETAILS_PROPERTY) === nullableBase(args.baseDetails) &&
    (rec.title ?? "") === args.baseTitle &&
    contentHash(ctx.body(id) ?? "") === args.baseBody
  );
}

function transactionUpdate(ctx: OpContext, args: TransactionUpdateArgs): void {
  const rec = mustNote(ctx, idArg(args.id), "Transaction not found");
  if (!transactionUnchanged(ctx, rec.id, args)) throw new OpError("conflict", TRANSACTION_CONFLICT);
  if (!isTitleText(args.title)) {
    throw new OpError("invalid", "Add a description of up to 200 characters", { field: "title" });
  }
  if (typeof args.body !== "string" || args.body.length > MAX_MEMO_CHARS) {
    throw new OpError("invalid", "Memo must be at most 400,000 characters", { field: "body" });
  }
  const details = validateMoneyDetails(args.details);
  runMoneySubOp(ctx, {
    op: "product.record.details",
    args: { id: rec.id, base: nullableBase(args.baseDetails), details },
  });
  runMoneySubOp(ctx, { op: "item.rename", args: { id: rec.id, title: args.title } });
  runMoneySubOp(ctx, { op: "body.set", args: { id: rec.id, base: args.baseBody, body: args.body } });
}

export const transactionOps: OpDef[] = [
  moneyOp("product.record.create", "Create record", recordCreate),
  moneyOp("product.record.details", "Update details", recordDetails),
  moneyOp("product.record.title", "Rename record", renameRecord),
  moneyOp("money.transaction.update", "Update transaction", transactionUpdate),
];
