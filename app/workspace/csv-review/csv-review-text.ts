// The panel's texts built from its state, kept apart from the components.

import { shownDay } from "../../money/day-text";
import type { ReviewRow, ReviewSummary } from "../../money/csv/csv-review";
import { MAX_IMPORT_ROWS } from "../../money/csv/csv-review";

export const INTRO =
  "Choose a local CSV, match its columns, then review. Nothing is added until you import selected rows. Files stay on this device.";
export const MATCH_HINT =
  "Dates and amounts are required. Amounts must omit thousands separators. An Entry type column can contain Expense or Income.";
export const MAPPINGS_TEXT =
  "Mappings include the exact ordered headers, separator, column choices, date/decimal conventions and defaults. They are encrypted with this vault. Every new CSV still requires transaction review.";
export const MAPPING_HINT =
  "Read a CSV with these exact headers and separator first. Reordered or changed columns need a new mapping.";
export const DESCRIPTION_JOIN_HINT =
  "The text of each chosen column joins the Description column's, all in column order and separated by a middle dot. Empty cells are left out.";
export const GUARD_TITLE = "CSV import review";
export const GUARD_MESSAGE = "Finish or discard the CSV review before leaving or locking.";

/** Says where the account's rows go, and that it is remembered from its last statement. */
export function rememberedText(bankAccount: string, account: string): string {
  return `The last statement of account ${bankAccount} went to ${account}.`;
}

export function reviewButtonLabel(dataRows: number): string {
  return `Review ${dataRows} ${dataRows === 1 ? "row" : "rows"}`;
}

export function importButtonLabel(selected: number): string {
  return `Import ${selected} selected ${selected === 1 ? "transaction" : "transactions"}`;
}

export function importDisabled(selected: number): boolean {
  return selected === 0 || selected > MAX_IMPORT_ROWS;
}

export function summaryText(summary: ReviewSummary): string {
  return `${summary.selected} selected · ${summary.duplicates} possible duplicates · ${summary.invalid} invalid. Duplicates start unchecked; select one only if it is a separate payment. Review again to refresh duplicate checks.`;
}

export function errorLineText(error: string): string {
  return `${error} Your CSV review is still here.`;
}

/** First line of a valid row after its bold title: " · " and entry type, amount and currency. */
export function rowFigures(row: ReviewRow): string {
  const d = row.entry?.details;
  return d ? ` · ${d.entryType} ${d.amount} ${d.currency}` : "";
}

/** Second line of a valid row. */
export function rowDetails(row: ReviewRow): string {
  const d = row.entry?.details;
  if (!d) return "";
  const category = d.splits !== undefined && d.splits !== "" ? "Split across categories" : d.category;
  const account = d.account.trim() === "" ? "No account" : d.account;
  return `${shownDay(d.date)} · ${category} · ${account}${row.duplicate ? " · Possible duplicate" : ""}`;
}

export function invalidRowText(row: ReviewRow): string {
  return `Row ${row.line}: ${row.error ?? ""}`;
}

/** Options of the header-line select: each of the first lines, with its text cut short. */
export function headerLineLabel(line: number, cells: readonly string[]): string {
  const text = cells
    .map((c) => c.trim())
    .filter((c) => c !== "")
    .join(" · ");
  return `Line ${line}: ${text.length > 60 ? `${text.slice(0, 59)}…` : text}`;
}
