// The texts of a transaction row: direction mark, title, detail line, signed amount
// and the amount button's accessible name.
import { signedEntryAmountText } from "../../money/amounts";
import { amountToCents } from "../../money/amounts";
import { shownDay } from "../../money/day-text";
import { recordTitle } from "../../notes/note-properties";
import { parseTags } from "../../money/money-details";
import { categoriesText, type TransactionRow } from "../../money/transactions";

export function directionMark(entryType: string): string {
  return entryType === "Income" ? "↙" : entryType === "Budget" ? "◷" : "↗";
}

/** The title, or the category when the record has no title. */
export function rowTitle(row: TransactionRow): string {
  return recordTitle(row.record).trim() || row.details.category;
}

/** "date · category" (split categories joined by " + "), then the payee and the account when they add something. */
export function rowLine(row: TransactionRow): string {
  const d = row.details;
  const parts = [shownDay(d.date), categoriesText(d)];
  const payee = d.payee.trim();
  if (payee !== "" && payee !== rowTitle(row)) parts.push(payee);
  if (d.account.trim() !== "") parts.push(d.account.trim());
  return parts.join(" · ");
}

/** "+" for income, U+2212 for an expense, no sign for a budget entry. */
export function rowAmountText(row: TransactionRow): string {
  return signedEntryAmountText(
    row.details.entryType,
    amountToCents(row.details.amount, row.details.currency),
    row.details.currency,
  );
}

export function rowAmountLabel(row: TransactionRow): string {
  return `Open ${rowTitle(row)}, ${rowAmountText(row)}`;
}

export function rowTags(row: TransactionRow): string[] {
  return parseTags(row.details.tags);
}
