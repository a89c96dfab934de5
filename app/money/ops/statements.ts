// Statement operations: importing reviewed CSV rows, and marking transactions as
// reviewed against a bank statement.
//
//   dispatch("money.statement.import", { entries, matches });        // from importArguments(review rows)
//   dispatch("money.statement.clear", { statement, date, rows });   // rows from clearRows(choices, snapshot)
import {
  BANK_ID_PROPERTY,
  CLEARED_PROPERTY,
  MONEY_PROPERTY_NAMES,
  FINANCE_PROPERTY,
  SCHEDULE_PROPERTY,
  bodyFacet,
  noteProperty,
} from "../../notes/note-properties";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef } from "../../store/types";
import { checkImportBatch } from "../csv/csv-import";
import { readMoneyDetails } from "../money-details";
import { checkClearArguments, reviewFingerprint, reviewMarkProperty } from "../review-marks";
import { transactionRows } from "../transactions";
import { moneyOp, runMoneySubOp } from "./shared";

export const REVIEW_CHANGED = "A reviewed transaction changed. Reload the statement review.";

function statementImport(ctx: OpContext, args: { entries?: unknown; matches?: unknown }): void {
  // Every entry passes, against the vault as it is now, before the first one is created.
  const entries = checkImportBatch(args.entries, args.matches, transactionRows(ctx.state));
  for (const entry of entries) {
    const { id, title, body, details, folder } = entry;
    runMoneySubOp(ctx, { op: "product.record.create", args: { id, title, body, details, folder } });
    if (entry.bankId !== undefined) {
      runMoneySubOp(ctx, {
        op: "notes.property.set",
        args: {
          id,
          key: BANK_ID_PROPERTY,
          base: null,
          property: {
            id: BANK_ID_PROPERTY,
            name: MONEY_PROPERTY_NAMES[BANK_ID_PROPERTY] as string,
            type: "text",
            value: entry.bankId,
          },
        },
      });
    }
  }
}

interface ClearRow {
  id: string;
  expected?: unknown;
  fingerprint?: unknown;
}

function statementClear(ctx: OpContext, args: { statement?: unknown; date?: unknown; rows?: unknown }) {
  checkClearArguments(args.statement, args.date, args.rows);
  const statement = args.statement as string;
  const date = args.date as string;
  const rows = args.rows as ClearRow[];
  for (const row of rows) {
    const rec = ctx.get(row.id);
    if (!rec) throw new OpError("not-found", "Record not found");
    const unchanged =
      !rec.archived &&
      bodyFacet(rec) !== null &&
      noteProperty(rec, FINANCE_PROPERTY) === null &&
      noteProperty(rec, SCHEDULE_PROPERTY) === null &&
      readMoneyDetails(rec).entryType !== "Budget" &&
      JSON.stringify(rec) === row.expected &&
      reviewFingerprint(rec, ctx.body(rec.id) ?? "") === row.fingerprint;
    if (!unchanged) throw new OpError("conflict", REVIEW_CHANGED);
    runMoneySubOp(ctx, {
      op: "notes.property.set",
      args: {
        id: rec.id,
        key: CLEARED_PROPERTY,
        base: noteProperty(rec, CLEARED_PROPERTY),
        property: reviewMarkProperty(statement, date, row.fingerprint as string),
      },
    });
  }
  return {
    toast: { text: `Marked ${rows.length} transactions reviewed \u00b7 Balances unchanged`, undo: true },
  };
}

export const statementOps: OpDef[] = [
  moneyOp("money.statement.import", "Import reviewed transactions", statementImport),
  moneyOp("money.statement.clear", "Mark statement transactions reviewed", statementClear),
];
