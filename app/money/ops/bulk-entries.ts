// Changing and deleting many transactions as one step: a list's selection is changed
// or deleted in one operation, so one undo brings every row back. The view works out
// each row's new details (app/money/bulk-edits.ts) and sends them with the details text
// it saw; a row changed since refuses the whole step.
//
//   dispatch("money.entries.update", { label: "Set category Groceries on 20 transactions.", rows });
//   dispatch("money.entries.delete", { ids });   // "Deleted 20 transactions." with Undo
import {
  DETAILS_PROPERTY,
  FINANCE_PROPERTY,
  notePropertyText,
  recordTitle,
} from "../../notes/note-properties";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef, OpResult } from "../../store/types";
import { idArg, moneyOp, runMoneySubOp } from "./shared";

export const MAX_BULK_ROWS = 1000;
export const BULK_COUNT_MESSAGE = "Choose between 1 and 1,000 transactions.";
export const BULK_CHANGED_MESSAGE =
  "Some of the chosen transactions changed meanwhile. Look at them again and retry.";
export const BULK_REPEAT_MESSAGE = "Each transaction can be chosen once.";
const MAX_LABEL_CHARS = 200;

function listArg(value: unknown): unknown[] {
  if (!Array.isArray(value) || value.length === 0 || value.length > MAX_BULK_ROWS) {
    throw new OpError("invalid", BULK_COUNT_MESSAGE);
  }
  return value;
}

function distinct(ids: readonly string[]): void {
  if (new Set(ids).size !== ids.length) throw new OpError("invalid", BULK_REPEAT_MESSAGE);
}

/** A live transaction (not deleted, not a finance record) whose details text is `base`. */
function checkUnchanged(ctx: OpContext, id: string, base: unknown): void {
  const rec = ctx.get(id);
  const ok =
    rec !== undefined &&
    !rec.archived &&
    notePropertyText(rec, FINANCE_PROPERTY) === null &&
    notePropertyText(rec, DETAILS_PROPERTY) !== null &&
    notePropertyText(rec, DETAILS_PROPERTY) === base;
  if (!ok) throw new OpError("conflict", BULK_CHANGED_MESSAGE);
}

interface UpdateRow {
  id?: unknown;
  base?: unknown;
  details?: unknown;
}

function entriesUpdate(ctx: OpContext, args: { rows?: unknown; label?: unknown }): OpResult {
  const rows = listArg(args.rows) as UpdateRow[];
  const label = typeof args.label === "string" ? args.label.trim().slice(0, MAX_LABEL_CHARS) : "";
  if (label === "") throw new OpError("invalid", "Name the change.");
  const ids = rows.map((row) => idArg(row?.id));
  distinct(ids);
  // Every base first, so a stale row refuses the step before anything is written.
  rows.forEach((row, i) => checkUnchanged(ctx, ids[i]!, row.base));
  rows.forEach((row, i) => {
    runMoneySubOp(ctx, {
      op: "product.record.details",
      args: { id: ids[i]!, base: row.base as string, details: row.details as never },
    });
  });
  return { toast: { text: label, undo: true } };
}

function entriesDelete(ctx: OpContext, args: { ids?: unknown }): OpResult {
  const ids = listArg(args.ids).map(idArg);
  distinct(ids);
  const first = ctx.get(ids[0]!);
  for (const id of ids) runMoneySubOp(ctx, { op: "money.entry.delete", args: { id } });
  if (ids.length === 1 && first) {
    const title = recordTitle(first);
    return { toast: { text: `Deleted ${title}.`, undo: true, name: title } };
  }
  return { toast: { text: `Deleted ${ids.length} transactions.`, undo: true } };
}

export const bulkEntryOps: OpDef[] = [
  moneyOp("money.entries.update", "Change transactions", entriesUpdate),
  moneyOp("money.entries.delete", "Delete transactions", entriesDelete),
];
