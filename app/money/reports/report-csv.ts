// A report's table as a CSV file, quoted and formula-protected as the list export writes it.
import { centsToBalanceText } from "../amounts";
import { csvField } from "../csv/csv-export";
import { protectCsvText } from "../csv/csv-formula";

/** A table cell: text from the ledger (protected on export) or an amount in cents. */
export type ReportCell = { readonly text: string } | { readonly cents: number } | null;

export interface ReportTable {
  readonly header: readonly string[];
  readonly rows: readonly (readonly ReportCell[])[];
}

function cellText(cell: ReportCell, currency: string | undefined): string {
  if (cell === null) return "";
  return "cents" in cell ? centsToBalanceText(cell.cents, currency) : protectCsvText(cell.text);
}

/**
 * CRLF between rows, no line break after the last, no byte order mark. Amounts are written in
 * the digits of their column's currency (`currencyOf`, two digits when not given).
 */
export function reportCsv(table: ReportTable, currencyOf?: (column: number) => string): string {
  const lines = [table.header.map((h) => csvField(protectCsvText(h))).join(",")];
  for (const row of table.rows)
    lines.push(row.map((c, i) => csvField(cellText(c, currencyOf?.(i)))).join(","));
  return lines.join("\r\n");
}

/** "orlo-money-report-{report}-{from}-{to}-{currency}.csv" */
export function reportFileName(report: string, from: string, to: string, currency: string): string {
  return `orlo-money-report-${report}-${from}-${to}-${currency}.csv`;
}
