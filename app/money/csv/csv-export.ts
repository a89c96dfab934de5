// CSV export of a money view. Every header is one the import recognises, so an
// exported expense or income file reads back with the default import settings.

import { protectCsvText } from "./csv-formula";
import { recordTitle } from "../../notes/note-properties";
import type { TransactionRow } from "../transactions";

export const CSV_EXPORT_HEADER = [
  "Description",
  "Entry type",
  "Date",
  "Amount",
  "Currency",
  "Category",
  "Account",
  "Payee",
  "Tags",
  "Category splits JSON",
  "Memo",
] as const;

export const CSV_EXPORT_TYPE = "text/csv;charset=utf-8";

/** A field always quoted, inner quotes doubled. */
export function csvField(value: string): string {
  return `"${value.replaceAll('"', '""')}"`;
}

function csvLine(fields: readonly string[]): string {
  return fields.map(csvField).join(",");
}

/** The file text: CRLF between rows, no line break after the last row, no byte order mark. */
export function exportCsv(rows: readonly TransactionRow[]): string {
  const lines = [csvLine(CSV_EXPORT_HEADER)];
  for (const { record, details: d, memo } of rows) {
    lines.push(
      // Text columns come from outside and are protected against formula runs;
      // entry type, date, amount and currency are validated values and stay as stored.
      csvLine([
        protectCsvText(recordTitle(record)),
        d.entryType,
        d.date,
        d.amount,
        d.currency,
        protectCsvText(d.category),
        protectCsvText(d.account),
        protectCsvText(d.payee),
        protectCsvText(d.tags),
        protectCsvText(d.splits ?? ""),
        protectCsvText(memo ?? ""),
      ]),
    );
  }
  return lines.join("\r\n");
}

/** "orlo-money-{view}-{period}-{currency}.csv"; the period is the month or "all-dates". */
export function exportFileName(
  view: "expenses" | "income" | "budgets",
  period: "month" | "all" | "range",
  month: string,
  currency: string,
  range?: { from: string; to: string } | null,
): string {
  const part =
    period === "all" ? "all-dates" : period === "range" && range ? `${range.from}-${range.to}` : month;
  return `orlo-money-${view}-${part}-${currency}.csv`;
}
