// Ticking entries cleared in an account's register: a hidden mark on each entry lists the
// accounts it is cleared on (a transfer shows in two registers and is ticked in each on
// its own). Amounts, balances and statement review marks stay as they are. One call
// ticks or unticks any number of entries as one undoable step.
//
//   dispatch("money.entry.cleared", { ids: ["note:…"], account: "note:bank", cleared: true });
import {
  DETAILS_PROPERTY,
  MONEY_PROPERTY_NAMES,
  REGISTER_CLEARED_PROPERTY,
  SCHEDULE_PROPERTY,
  bodyFacet,
  noteProperty,
  withoutNoteProperty,
} from "../../notes/note-properties";
import { checkNoteProperties } from "../../notes/property-check";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef, VaultRecord } from "../../store/types";
import { belongsToAccount, financeDataOf } from "../accounts";
import { readMoneyDetails } from "../money-details";
import { clearedOn } from "../register";
import { ACCOUNT_NOT_FOUND } from "./account-rename";
import { idArg, moneyOp, writeNoteProperty } from "./shared";

export const NOT_ON_ACCOUNT = "This entry is not in this account's register.";
export const CLEARED_IDS = "Choose between 1 and 10,000 entries.";
const MAX_IDS = 10_000;

/** Whether a live record is a register entry of the account: booked on it, or a transfer touching it. */
function onAccount(record: VaultRecord, accountId: string, account: { name: string; currency: string }) {
  if (record.archived || !bodyFacet(record)) return false;
  const finance = financeDataOf(record);
  if (finance) return finance.kind === "transfer" && (finance.from === accountId || finance.to === accountId);
  if (noteProperty(record, SCHEDULE_PROPERTY) || !noteProperty(record, DETAILS_PROPERTY)) return false;
  const d = readMoneyDetails(record);
  return d.entryType !== "Budget" && belongsToAccount(d, account);
}

function entryCleared(ctx: OpContext, args: { ids?: unknown; account?: unknown; cleared?: unknown }) {
  const ids = Array.isArray(args.ids) ? args.ids : [];
  if (ids.length < 1 || ids.length > MAX_IDS || ids.some((id) => typeof id !== "string")) {
    throw new OpError("invalid", CLEARED_IDS);
  }
  const accountId = idArg(args.account);
  const accountRec = ctx.get(accountId);
  const account = accountRec && !accountRec.archived ? financeDataOf(accountRec) : null;
  if (account?.kind !== "account") throw new OpError("not-found", ACCOUNT_NOT_FOUND);
  const ticking = args.cleared === true;
  const records = (ids as string[]).map((id) => {
    const record = ctx.get(id);
    if (!record || !onAccount(record, accountId, account)) throw new OpError("invalid", NOT_ON_ACCOUNT);
    return record;
  });
  for (const record of records) {
    const before = clearedOn(record);
    if (before.includes(accountId) === ticking) continue;
    const after = ticking ? [...before, accountId] : before.filter((id) => id !== accountId);
    if (after.length > 0) {
      writeNoteProperty(
        ctx,
        record.id,
        {
          id: REGISTER_CLEARED_PROPERTY,
          name: MONEY_PROPERTY_NAMES[REGISTER_CLEARED_PROPERTY]!,
          type: "text",
          value: JSON.stringify(after),
        },
        NOT_ON_ACCOUNT,
      );
    } else {
      const properties = withoutNoteProperty(record.body!.properties, REGISTER_CLEARED_PROPERTY);
      checkNoteProperties(properties);
      ctx.patch(record.id, { body: { ...record.body!, properties } });
    }
  }
  ctx.log("updated", accountId, `${ticking ? "Cleared" : "Uncleared"} ${records.length} in ${account.name}`);
}

export const registerOps: OpDef[] = [moneyOp("money.entry.cleared", "Mark cleared", entryCleared)];
