// Finance operations: saving an account, transfer, reconciliation checkpoint,
// rollover policy, category rule or exchange rate, and removing one.
//
//   dispatch("money.finance.save", { id, base: rawTextOrNull, data, adjust: false, localDay });
//   dispatch("money.finance.remove", { id, base: rawText });
import { FINANCE_PROPERTY, MONEY_PROPERTY_NAMES, NOTES_INBOX_ID } from "../../notes/note-properties";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef, VaultRecord } from "../../store/types";
import { accountRows, financeDataOf, financeRowsOf, findAccount } from "../accounts";
import { nameKey } from "../categories";
import {
  financeTitle,
  parseFinanceText,
  transferAmountProblem,
  validateFinanceRecord,
  type FinanceData,
} from "../finance-records";
import { checkReconciliationSave } from "../reconciliation";
import { checkDeviceDay } from "../schedules";
import { transactionRows } from "../transactions";
import {
  financeTextOf,
  idArg,
  mustNote,
  moneyOp,
  nullableBase,
  writeNoteProperty,
  runMoneySubOp,
} from "./shared";

export const FINANCE_SAVE_CONFLICT = "This financial record changed. Review it before saving again.";
export const FINANCE_REMOVE_CONFLICT = "This financial record changed";
export const KEEPS_HISTORY = "Accounts and reconciliation checkpoints retain their history";

function fail(message: string, field?: string): never {
  throw new OpError("invalid", message, field === undefined ? {} : { field });
}

/** The rules of each kind that depend on the rest of the vault, in their order. */
function checkKindRules(
  ctx: OpContext,
  id: string,
  existing: VaultRecord | undefined,
  data: FinanceData,
  args: { adjust?: unknown; localDay?: unknown },
): void {
  const finance = financeRowsOf(ctx.state);
  const others = finance.filter((row) => row.record.id !== id);
  const accounts = accountRows(others);
  const today = () => checkDeviceDay(ctx.now, args.localDay as string | null | undefined);
  switch (data.kind) {
    case "account":
      if (data.date > today()) fail("An opening balance cannot be in the future", "date");
      if (existing) fail("Opening balances cannot be rewritten. Use reconciliation to correct a balance.");
      if (findAccount(accounts, data.name, data.currency)) {
        fail("An account with this name and currency already exists", "name");
      }
      break;
    case "transfer": {
      const from = accounts.find((row) => row.record.id === data.from);
      const to = accounts.find((row) => row.record.id === data.to);
      if (!from || !to) fail("Choose two existing accounts", from ? "to" : "from");
      if (data.date < from.data.date || data.date < to.data.date) {
        fail("A transfer cannot precede either opening balance", "date");
      }
      const problem = transferAmountProblem(data, from.data.currency, to.data.currency);
      if (problem) fail(problem.message, problem.field);
      break;
    }
    case "reconciliation":
      checkReconciliationSave(data, {
        exists: existing !== undefined,
        accounts,
        today: existing ? "" : today(),
        adjust: args.adjust === true,
        rows: transactionRows(ctx.state),
        finance,
        records: ctx.state.recs.values(),
      });
      break;
    case "rollover":
      if (
        others.some(
          ({ data: d }) =>
            d.kind === "rollover" &&
            d.currency === data.currency &&
            nameKey(d.category) === nameKey(data.category),
        )
      ) {
        fail("A rollover policy already exists for this category", "category");
      }
      break;
    case "rate":
      if (others.some(({ data: d }) => d.kind === "rate" && d.from === data.from && d.to === data.to)) {
        fail("An exchange rate already exists for this currency pair. Edit it instead.", "to");
      }
      break;
    case "rule":
      break;
  }
}

interface SaveArgs {
  id?: unknown;
  base?: unknown;
  data?: unknown;
  adjust?: unknown;
  localDay?: unknown;
}

function financeSave(ctx: OpContext, args: SaveArgs): void {
  const data = validateFinanceRecord(args.data);
  const id = idArg(args.id);
  const existing = ctx.get(id);
  if (financeTextOf(existing) !== nullableBase(args.base) || existing?.archived) {
    throw new OpError("conflict", FINANCE_SAVE_CONFLICT);
  }
  const current = existing ? financeDataOf(existing) : null;
  if (current && current.kind !== data.kind) fail("Finance record types cannot change");
  checkKindRules(ctx, id, existing, data, args);

  if (!existing) {
    runMoneySubOp(ctx, {
      op: "item.create",
      args: { id, title: financeTitle(data), facets: { body: { folder: NOTES_INBOX_ID } }, body: "" },
    });
  }
  mustNote(ctx, id, "Finance record not found");
  writeNoteProperty(
    ctx,
    id,
    {
      id: FINANCE_PROPERTY,
      name: MONEY_PROPERTY_NAMES[FINANCE_PROPERTY]!,
      type: "text",
      value: JSON.stringify(data),
    },
    "Finance record not found",
  );
  ctx.log("updated", id, `Saved ${data.kind}`);
}

function financeRemove(ctx: OpContext, args: { id?: unknown; base?: unknown }): void {
  const rec = ctx.must(idArg(args.id));
  const text = financeTextOf(rec);
  if (text !== nullableBase(args.base)) throw new OpError("conflict", FINANCE_REMOVE_CONFLICT);
  // Only finance records are removed here; a transaction is never archived by this path.
  if (text === null) throw new OpError("not-found", "Finance record not found");
  const kind = parseFinanceText(text).kind;
  if (kind === "account" || kind === "reconciliation") fail(KEEPS_HISTORY);
  runMoneySubOp(ctx, { op: "page.archive", args: { id: rec.id } });
}

export const financeOps: OpDef[] = [
  moneyOp("money.finance.save", "Save finance settings", financeSave),
  moneyOp("money.finance.remove", "Remove finance record", financeRemove),
];
