// Setting category budgets from the budget grid: each cell names a category, month and
// currency with its new planned total and the entries the grid saw in it. The entries
// change as `cellEditSteps` says (a new entry, a changed amount, deleted entries), all in
// one operation, so a cell edit or a whole copied month is one undo step.
//
//   dispatch("money.budget.set", { cells: [{ category: "Groceries", month: "2027-03",
//     currency: "EUR", amount: "250.00", entries: [{ id, base }], id: "note:…" }], folder: null });
import { DETAILS_PROPERTY, NOTES_INBOX_ID, notePropertyText } from "../../notes/note-properties";
import { isMonthText } from "../../dates/days";
import { OpError } from "../../store/engine/op-error";
import type { OpContext, OpDef } from "../../store/types";
import { amountMessage, amountToCents, centsDecimalText, isAmountText, isCurrency } from "../amounts";
import { cellEditSteps, cellEntries, entryCents } from "../budget-grid";
import { nameKey } from "../categories";
import { titleFromDetails, type MoneyDetails } from "../money-details";
import { transactionRows, type TransactionRow } from "../transactions";
import type { MoneyOpArgs } from "./op-args";
import { idArg, moneyOp, runMoneySubOp } from "./shared";

export const BUDGET_CELLS_MESSAGE = "Choose between 1 and 500 category budgets.";
export const BUDGET_CELL_MESSAGE = "Choose a category, a month and a currency for each budget.";
export const BUDGET_TWICE_MESSAGE = "Set each category budget only once in one change.";
export const BUDGET_CONFLICT =
  "These budgets changed in another window. Review the grid before trying again.";
export const MAX_BUDGET_CELLS = 500;

type CellArgs = MoneyOpArgs["money.budget.set"]["cells"][number];

function checkedCell(value: unknown): CellArgs {
  const cell = (typeof value === "object" && value !== null ? value : {}) as Record<string, unknown>;
  const { category, month, currency, amount, entries } = cell;
  if (
    typeof category !== "string" ||
    category.trim() === "" ||
    !isMonthText(month) ||
    !isCurrency(currency) ||
    !Array.isArray(entries)
  ) {
    throw new OpError("invalid", BUDGET_CELL_MESSAGE);
  }
  if (!isAmountText(amount, currency))
    throw new OpError("invalid", amountMessage(currency), { field: "amount" });
  return {
    category: category.trim(),
    month,
    currency,
    amount,
    entries: entries.map((e: { id?: unknown; base?: unknown }) => ({
      id: idArg(e?.id),
      base: typeof e?.base === "string" ? e.base : null,
    })),
    id: idArg(cell["id"]),
  };
}

/** The cell's entries now must be the ones the grid saw, with the same stored details. */
function unchanged(seen: CellArgs["entries"], now: readonly TransactionRow[]): boolean {
  if (seen.length !== now.length) return false;
  return now.every(
    (row, i) =>
      row.record.id === seen[i]!.id && notePropertyText(row.record, DETAILS_PROPERTY) === seen[i]!.base,
  );
}

function budgetSet(ctx: OpContext, args: { cells?: unknown; folder?: unknown }) {
  const raw = args.cells;
  if (!Array.isArray(raw) || raw.length < 1 || raw.length > MAX_BUDGET_CELLS) {
    throw new OpError("invalid", BUDGET_CELLS_MESSAGE);
  }
  const cells = raw.map(checkedCell);
  const seen = new Set<string>();
  for (const cell of cells) {
    const key = `${cell.currency} ${cell.month} ${nameKey(cell.category)}`;
    if (seen.has(key)) throw new OpError("invalid", BUDGET_TWICE_MESSAGE);
    seen.add(key);
  }
  const folder = args.folder === undefined || args.folder === null ? null : idArg(args.folder);
  const rows = transactionRows(ctx.state, folder);
  const plans = cells.map((cell) => {
    const entries = cellEntries(rows, cell.month, cell.currency, nameKey(cell.category));
    if (!unchanged(cell.entries, entries)) throw new OpError("conflict", BUDGET_CONFLICT);
    return { cell, steps: cellEditSteps(entries, entryCents, amountToCents(cell.amount, cell.currency)) };
  });

  let changed = 0;
  for (const { cell, steps } of plans) {
    if (steps.length > 0) changed++;
    for (const step of steps) {
      if (step.kind === "create") {
        if (!cell.id.startsWith("note:")) throw new OpError("invalid", BUDGET_CELL_MESSAGE);
        const details: MoneyDetails = {
          entryType: "Budget",
          date: `${cell.month}-01`,
          amount: centsDecimalText(step.cents, cell.currency),
          currency: cell.currency,
          category: cell.category,
          account: "",
          payee: "",
          tags: "",
        };
        runMoneySubOp(ctx, {
          op: "product.record.create",
          args: {
            id: cell.id,
            title: titleFromDetails(details),
            body: "",
            details,
            folder: folder ?? NOTES_INBOX_ID,
          },
        });
      } else if (step.kind === "set") {
        const record = step.entry.record;
        runMoneySubOp(ctx, {
          op: "product.record.details",
          args: {
            id: record.id,
            base: notePropertyText(record, DETAILS_PROPERTY),
            details: { ...step.entry.details, amount: centsDecimalText(step.cents, cell.currency) },
          },
        });
      } else {
        runMoneySubOp(ctx, { op: "money.entry.delete", args: { id: step.entry.record.id } });
      }
    }
  }
  if (changed === 0) return;
  const text = changed === 1 ? "Set 1 category budget." : `Set ${changed} category budgets.`;
  return { toast: { text, undo: true } };
}

export const budgetOps: OpDef[] = [moneyOp("money.budget.set", "Set budgets", budgetSet)];
