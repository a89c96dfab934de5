// Transfer pairing: an expense and an income recorded separately for one movement
// between two accounts become one transfer; both originals are archived in the
// same step, so a single undo brings them back.
//
//   const expected = pairingExpected(state, expenseId, incomeId);   // when the user reviews
//   dispatch("money.transfer.pair", { expense, income, expected, newId: "note:…" });
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef, VaultRecord, VaultState } from "../../store/types";
import { PAIR_ROWS_MESSAGE, accountRows, financeRowsOf, pairedTransfer } from "../accounts";
import { transactionRows, type TransactionRow } from "../transactions";
import { idArg, moneyOp, runMoneySubOp } from "./shared";

export const PAIR_TOAST = "Transfer paired \u00b7 Both original entries retained in Archive";

/** The active account records, in vault order: part of what a pairing review saw. */
function accountRecords(state: VaultState): VaultRecord[] {
  return accountRows(financeRowsOf(state)).map((row) => row.record);
}

/** The `expected` text of a pairing: the two records and the accounts list as they are now. */
export function pairingExpected(state: VaultState, expenseId: string, incomeId: string): string {
  return JSON.stringify([
    state.recs.get(expenseId) ?? null,
    state.recs.get(incomeId) ?? null,
    accountRecords(state),
  ]);
}

function transferPair(
  ctx: OpContext,
  args: { expense?: unknown; income?: unknown; expected?: unknown; newId?: unknown },
) {
  const state = ctx.state;
  const rows = transactionRows(state);
  const find = (id: string): TransactionRow | undefined => rows.find((row) => row.record.id === id);
  const expense = find(idArg(args.expense));
  const income = find(idArg(args.income));
  const newId = idArg(args.newId);
  if (
    !expense ||
    !income ||
    expense.details.entryType !== "Expense" ||
    income.details.entryType !== "Income" ||
    expense.record.id === income.record.id ||
    expense.details.date !== income.details.date ||
    newId === "" ||
    ctx.get(newId)
  ) {
    throw new OpError("invalid", PAIR_ROWS_MESSAGE);
  }
  if (pairingExpected(state, expense.record.id, income.record.id) !== args.expected) {
    throw new OpError("conflict", PAIR_ROWS_MESSAGE);
  }
  const { data } = pairedTransfer(expense, income, accountRows(financeRowsOf(state)));
  runMoneySubOp(ctx, { op: "money.finance.save", args: { id: newId, base: null, data } });
  runMoneySubOp(ctx, { op: "page.archive", args: { id: expense.record.id } });
  runMoneySubOp(ctx, { op: "page.archive", args: { id: income.record.id } });
  return { toast: { text: PAIR_TOAST, undo: true } };
}

export const transferOps: OpDef[] = [
  moneyOp("money.transfer.pair", "Pair reviewed transfer transactions", transferPair),
];
