// Renaming an account. Transactions and recurring plans name their account by text,
// so every one booked on the account (name key and currency) gets the new name in the
// same step; transfers and reconciliation checkpoints point at the account's record id
// and follow by themselves. One undo reverts the whole rename.
//
//   dispatch("money.account.rename", { id, base: rawFinanceText, name: "Joint account" });
import {
  DETAILS_PROPERTY,
  FINANCE_PROPERTY,
  MONEY_PROPERTY_NAMES,
  bodyFacet,
  notePropertyText,
} from "../../notes/note-properties";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef, VaultRecord } from "../../store/types";
import { accountRows, belongsToAccount, financeDataOf, financeRowsOf, findAccount } from "../accounts";
import { MAX_FINANCE_TEXT, type AccountData } from "../finance-records";
import { readMoneyDetails } from "../money-details";
import { readReviewMark, reviewFingerprint, reviewMarkProperty } from "../review-marks";
import { FINANCE_SAVE_CONFLICT } from "./finance";
import { financeTextOf, idArg, moneyOp, runMoneySubOp, writeNoteProperty } from "./shared";

export const ACCOUNT_NOT_FOUND = "Account not found";

function fail(message: string): never {
  throw new OpError("invalid", message, { field: "name" });
}

/** The new name, trimmed; blank, too long or taken by another account fails. */
function checkedName(ctx: OpContext, id: string, value: unknown, currency: string): string {
  const name = typeof value === "string" ? value.trim() : "";
  if (name === "") fail("Complete all required fields");
  if (name.length > MAX_FINANCE_TEXT) fail("Finance fields must be at most 300 characters");
  const others = accountRows(financeRowsOf(ctx.state)).filter((row) => row.record.id !== id);
  if (findAccount(others, name, currency)) fail("An account with this name and currency already exists");
  return name;
}

/** Notes whose details book them on the account: transactions and plans, deleted ones too. */
function bookedOn(records: Iterable<VaultRecord>, account: AccountData): VaultRecord[] {
  const found: VaultRecord[] = [];
  for (const record of records) {
    if (!bodyFacet(record) || notePropertyText(record, FINANCE_PROPERTY) !== null) continue;
    if (!notePropertyText(record, DETAILS_PROPERTY)) continue;
    if (belongsToAccount(readMoneyDetails(record), account)) found.push(record);
  }
  return found;
}

/**
 * Points one note's details at the new name. A statement review mark that matched the
 * note before keeps matching: a rename is not an edit of what was reviewed.
 */
function renameOn(ctx: OpContext, record: VaultRecord, name: string): void {
  const memo = ctx.body(record.id) ?? "";
  const mark = readReviewMark(record, memo);
  const renamed = writeNoteProperty(
    ctx,
    record.id,
    {
      id: DETAILS_PROPERTY,
      name: MONEY_PROPERTY_NAMES[DETAILS_PROPERTY]!,
      type: "text",
      value: JSON.stringify({ ...readMoneyDetails(record), account: name }),
    },
    ACCOUNT_NOT_FOUND,
  );
  if (mark?.current) {
    const source = reviewFingerprint(renamed, memo);
    writeNoteProperty(
      ctx,
      record.id,
      reviewMarkProperty(mark.statement, mark.date, source),
      ACCOUNT_NOT_FOUND,
    );
  }
}

function accountRename(ctx: OpContext, args: { id?: unknown; base?: unknown; name?: unknown }) {
  const rec = ctx.get(idArg(args.id));
  const data = rec ? financeDataOf(rec) : null;
  if (!rec || rec.archived || data?.kind !== "account") throw new OpError("not-found", ACCOUNT_NOT_FOUND);
  if (financeTextOf(rec) !== args.base) throw new OpError("conflict", FINANCE_SAVE_CONFLICT);
  const name = checkedName(ctx, rec.id, args.name, data.currency);
  if (name === data.name) return;

  for (const record of bookedOn(ctx.state.recs.values(), data)) renameOn(ctx, record, name);
  writeNoteProperty(
    ctx,
    rec.id,
    {
      id: FINANCE_PROPERTY,
      name: MONEY_PROPERTY_NAMES[FINANCE_PROPERTY]!,
      type: "text",
      value: JSON.stringify({ ...data, name }),
    },
    ACCOUNT_NOT_FOUND,
  );
  runMoneySubOp(ctx, { op: "item.rename", args: { id: rec.id, title: name } });
  ctx.log("updated", rec.id, `Renamed account ${data.name} to ${name}`);
  return { toast: { text: `Renamed ${data.name} to ${name}.`, undo: true, name } };
}

export const accountOps: OpDef[] = [moneyOp("money.account.rename", "Rename account", accountRename)];
