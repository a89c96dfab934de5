// Import fields, import settings and the column map of the CSV statement import.

import { DEFAULT_CURRENCY, type Currency } from "../amounts";
import type { CsvSeparator } from "./csv-reader";

/** The eleven import fields, in the order the column map lists them. */
export const CSV_FIELDS = [
  "date",
  "title",
  "amount",
  "entryType",
  "currency",
  "category",
  "account",
  "payee",
  "tags",
  "splits",
  "body",
] as const;

export type CsvField = (typeof CSV_FIELDS)[number];

/** Index of the CSV column feeding each field, or -1 for none. */
export type CsvColumnMap = Record<CsvField, number>;

export const CSV_FIELD_LABELS: Readonly<Record<CsvField, string>> = {
  date: "Date",
  title: "Description",
  amount: "Amount",
  entryType: "Entry type",
  currency: "Currency",
  category: "Category",
  account: "Account",
  payee: "Payee",
  tags: "Tags",
  splits: "Category splits JSON",
  body: "Memo",
};

/** Header names recognised per field (compared trimmed and lower-cased). */
export const CSV_FIELD_HEADERS: Readonly<Record<CsvField, readonly string[]>> = {
  date: ["date", "transaction date", "booking date"],
  title: ["description", "title", "name"],
  amount: ["amount", "value"],
  entryType: ["entry type", "type", "direction"],
  currency: ["currency"],
  category: ["category"],
  account: ["account"],
  payee: ["payee", "merchant"],
  tags: ["tags"],
  splits: ["category splits json", "splits"],
  body: ["memo", "notes"],
};

/** Fields that must be mapped before a review is possible. */
export const CSV_REQUIRED_FIELDS: readonly CsvField[] = ["date", "amount"];

export type CsvDateFormat = "ISO" | "DMY" | "MDY";
export type CsvDecimal = "." | ",";
export type CsvDirection = "Signed" | "Expense" | "Income";

export const CSV_DATE_FORMATS: readonly CsvDateFormat[] = ["ISO", "DMY", "MDY"];
export const CSV_DECIMALS: readonly CsvDecimal[] = [".", ","];
export const CSV_DIRECTIONS: readonly CsvDirection[] = ["Signed", "Expense", "Income"];

export const CSV_SEPARATOR_LABELS: Readonly<Record<CsvSeparator, string>> = {
  ",": "Comma",
  ";": "Semicolon",
  "\t": "Tab",
  "|": "Pipe",
};
export const CSV_DATE_FORMAT_LABELS: Readonly<Record<CsvDateFormat, string>> = {
  ISO: "YYYY-MM-DD",
  DMY: "DD/MM/YYYY",
  MDY: "MM/DD/YYYY",
};
export const CSV_DECIMAL_LABELS: Readonly<Record<CsvDecimal, string>> = {
  ".": "Dot (12.50)",
  ",": "Comma (12,50)",
};
export const CSV_DIRECTION_LABELS: Readonly<Record<CsvDirection, string>> = {
  Signed: "Negative expenses, positive income",
  Expense: "Expense",
  Income: "Income",
};

export const CSV_ACCOUNT_MAX = 300;

export interface CsvImportSettings {
  separator: CsvSeparator;
  dateFormat: CsvDateFormat;
  decimal: CsvDecimal;
  currency: Currency;
  /** Default account, at most 300 characters. */
  account: string;
  direction: CsvDirection;
}

export const DEFAULT_CSV_SETTINGS: Readonly<CsvImportSettings> = {
  separator: ",",
  dateFormat: "ISO",
  decimal: ".",
  currency: DEFAULT_CURRENCY,
  account: "",
  direction: "Signed",
};

/** For each field, the first header cell whose trimmed lower-cased text is one of its names, else -1. */
export function guessColumnMap(header: readonly string[]): CsvColumnMap {
  const keys = header.map((cell) => cell.trim().toLowerCase());
  const map = {} as CsvColumnMap;
  for (const field of CSV_FIELDS) {
    const names = CSV_FIELD_HEADERS[field];
    map[field] = keys.findIndex((key) => names.includes(key));
  }
  return map;
}

/** An empty column map (every field unmapped). */
export function emptyColumnMap(): CsvColumnMap {
  const map = {} as CsvColumnMap;
  for (const field of CSV_FIELDS) map[field] = -1;
  return map;
}

/** True once the fields a review needs are mapped. */
export function canReview(map: CsvColumnMap): boolean {
  return CSV_REQUIRED_FIELDS.every((field) => map[field] >= 0);
}

/** How a column is offered: its header text, or "Column {n}" (1-based) when the cell is empty. */
export function columnLabel(header: readonly string[], index: number): string {
  const cell = header[index] ?? "";
  return cell.trim() === "" ? `Column ${index + 1}` : cell;
}
