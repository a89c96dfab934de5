// Closing an account. The account and everything booked on it stay (accounts keep their
// history); the closed mark only takes it out of the new-entry choices and the balances.
// Reopening drops the mark. Either is one undoable step.
//
//   dispatch("money.account.close", { id, base: rawFinanceText, closed: true });
import {
  ACCOUNT_CLOSED_PROPERTY,
  MONEY_PROPERTY_NAMES,
  withoutNoteProperty,
} from "../../notes/note-properties";
import { checkNoteProperties } from "../../notes/property-check";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef } from "../../store/types";
import { financeDataOf, isClosedAccount } from "../accounts";
import { ACCOUNT_NOT_FOUND } from "./account-rename";
import { FINANCE_SAVE_CONFLICT } from "./finance";
import { financeTextOf, idArg, moneyOp, writeNoteProperty } from "./shared";

function accountClose(ctx: OpContext, args: { id?: unknown; base?: unknown; closed?: unknown }) {
  const rec = ctx.get(idArg(args.id));
  const data = rec ? financeDataOf(rec) : null;
  if (!rec || rec.archived || data?.kind !== "account") throw new OpError("not-found", ACCOUNT_NOT_FOUND);
  if (financeTextOf(rec) !== args.base) throw new OpError("conflict", FINANCE_SAVE_CONFLICT);
  const closing = args.closed === true;
  if (closing === isClosedAccount(rec)) return;
  if (closing) {
    writeNoteProperty(
      ctx,
      rec.id,
      {
        id: ACCOUNT_CLOSED_PROPERTY,
        name: MONEY_PROPERTY_NAMES[ACCOUNT_CLOSED_PROPERTY]!,
        type: "text",
        value: ctx.now,
      },
      ACCOUNT_NOT_FOUND,
    );
  } else {
    const properties = withoutNoteProperty(rec.body!.properties, ACCOUNT_CLOSED_PROPERTY);
    checkNoteProperties(properties);
    ctx.patch(rec.id, { body: { ...rec.body!, properties } });
  }
  const verb = closing ? "Closed" : "Reopened";
  ctx.log("updated", rec.id, `${verb} account ${data.name}`);
  return { toast: { text: `${verb} ${data.name}.`, undo: true, name: data.name } };
}

export const accountCloseOps: OpDef[] = [moneyOp("money.account.close", "Close account", accountClose)];
