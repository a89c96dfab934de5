// The texts of a register row: title, detail line, signed amount and running balance.
import { formatCurrency } from "../../money/amounts";
import { shownDay } from "../../money/day-text";
import { recordTitle } from "../../notes/note-properties";
import type { RegisterEntry } from "../../money/register";
import { rowLine, rowTitle } from "../money-page/row-texts";

const MINUS = "\u2212";

export function entryTitle(entry: RegisterEntry): string {
  if (entry.row) return rowTitle(entry.row);
  return (
    recordTitle(entry.record).trim() || (entry.kind === "transfer" ? "Account transfer" : "Reconciliation")
  );
}

/** "date · category · payee" for a transaction; "date · Transfer to Savings" or "date · Balance adjustment". */
export function entryLine(entry: RegisterEntry, accountName: (id: string) => string): string {
  if (entry.row) return rowLine(entry.row);
  if (entry.kind === "adjustment") return `${shownDay(entry.date)} · Balance adjustment`;
  const other = accountName(entry.other ?? "");
  return `${shownDay(entry.date)} · ${entry.amount < 0 ? `Transfer to ${other}` : `Transfer from ${other}`}`;
}

/** The question before a register entry is deleted; none for an adjustment, which stays. */
export function deleteQuestion(
  entry: RegisterEntry,
  accountName: (id: string) => string,
  ownName: string,
): { title: string; message: string; confirm: string } | null {
  const title = `Delete ${entryTitle(entry)}?`;
  const kept = "It stays under Deleted until you restore it.";
  if (entry.kind === "transaction") {
    return {
      title,
      message: `It leaves every list, total and figure. ${kept}`,
      confirm: "Delete transaction",
    };
  }
  if (entry.kind === "transfer") {
    const other = accountName(entry.other ?? "");
    return {
      title,
      message: `A transfer is one entry in two accounts: deleting it takes it out of both ${ownName} and ${other}. ${kept}`,
      confirm: "Delete transfer",
    };
  }
  return null;
}

/** "+€10.00" in, "−€10.00" out. */
export function signedText(cents: number, currency: string): string {
  const text = formatCurrency(Math.abs(cents), currency);
  return cents < 0 ? MINUS + text : cents > 0 ? `+${text}` : text;
}
