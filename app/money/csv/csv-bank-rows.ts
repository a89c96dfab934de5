// Statement rows under the bank-format options: the value cells are read with the
// options turned on and rewritten in the strict forms, so that `csvRowToEntry` does
// the rest exactly as it does for the plain settings.

import { CURRENCIES, amountToCents, isImportCurrency } from "../amounts";
import { currencyListText } from "../currencies";
import { parseBankAmount, parseBankDate, entryTypeWord, headerCurrency } from "./csv-bank-values";
import {
  DEFAULT_CSV_SETTINGS,
  type CsvColumnMap,
  type CsvDirection,
  type CsvImportSettings,
} from "./csv-columns";
import type { CsvEncoding } from "./csv-encoding";
import { MAX_TITLE_CHARS } from "../money-details";
import { csvRowToEntry, parseCsvAmount, parseCsvDate, type ImportEntry, type RowOptions } from "./csv-import";
import { startReview, type ReviewBuild, type ReviewInput, type ReviewRow } from "./csv-review";
import { DEFAULT_LAYOUT, type CsvLayout } from "./csv-table";

/** "Amounts represent", with the choices of card statements' signs and of separate debit and credit columns. */
export type CsvAmountMode = CsvDirection | "PositiveExpenses" | "DebitCredit";

export const DEBIT_CREDIT_LABEL = "Separate debit and credit columns";
export const POSITIVE_EXPENSES_LABEL = "Positive expenses, negative income";

/** The choices beyond the plain import settings. */
export interface CsvBankOptions {
  encoding: CsvEncoding;
  layout: CsvLayout;
  /** Two-digit years and a time after the day. */
  bankDates: boolean;
  /** Thousands separators, currency signs and codes, trailing or bracketed minus, debit/credit words. */
  bankAmounts: boolean;
  /** Cut descriptions over 200 characters and keep the full text at the top of the memo. */
  shortenDescriptions: boolean;
  /** Amounts come in a debit and a credit column instead of the Amount column. */
  debitCredit: boolean;
  debit: number;
  credit: number;
  /** A card statement's signs: a positive amount is a charge, a negative one a refund or payment. */
  positiveExpenses?: boolean;
  /**
   * More columns whose text joins the Description column's, in column order (a counterparty
   * and a purpose, or a purpose wrapped over "Purpose 1", "Purpose 2"…). Absent when none.
   */
  descriptionColumns?: readonly number[];
}

/** What separates the parts of a description joined from several columns. */
const DESCRIPTION_JOINER = " · ";

/**
 * The description cell joined from the Description column and the further columns, all in
 * column order (as the bank lays them out), blank parts left out and a part that repeats an
 * earlier one (a name in two columns) kept once.
 */
export function joinedDescription(cells: readonly string[], title: number, more: readonly number[]): string {
  const parts: string[] = [];
  const columns = [...new Set(title >= 0 ? [title, ...more] : more)].sort((a, b) => a - b);
  for (const index of columns) {
    const part = (cells[index] ?? "").trim().replace(/\s+/g, " ");
    if (part !== "" && !parts.some((p) => p.toLowerCase() === part.toLowerCase())) parts.push(part);
  }
  return parts.join(DESCRIPTION_JOINER);
}

export const DEFAULT_BANK_OPTIONS: Readonly<CsvBankOptions> = {
  encoding: "utf-8",
  layout: DEFAULT_LAYOUT,
  bankDates: false,
  bankAmounts: false,
  shortenDescriptions: false,
  debitCredit: false,
  debit: -1,
  credit: -1,
};

/** Whether a review is possible: a date column and an amount column, or both debit and credit columns. */
export function canReviewWith(
  map: CsvColumnMap,
  options: Pick<CsvBankOptions, "debitCredit" | "debit" | "credit">,
): boolean {
  if (map.date < 0) return false;
  return options.debitCredit ? options.debit >= 0 && options.credit >= 0 : map.amount >= 0;
}

/**
 * A row in a currency outside the person's list. A currency of the table is one the review
 * can offer to add (`code`); any other three letters name nothing the ledger can hold.
 */
export class ForeignCurrencyError extends Error {
  constructor(
    readonly code: string,
    list: readonly string[],
  ) {
    super(`Amount is in ${code}. Only ${currencyListText(list)} can be imported.`);
  }
}

interface ReadAmount {
  amount: string;
  negative: boolean;
  currency: string | null;
}

function readAmount(
  cell: string,
  settings: CsvImportSettings,
  options: CsvBankOptions,
  currency: string,
): ReadAmount {
  if (options.bankAmounts) return parseBankAmount(cell, settings.decimal, currency);
  return { ...parseCsvAmount(cell, settings.decimal, currency), currency: null };
}

function isZero(amount: string): boolean {
  return !/[1-9]/.test(amount);
}

/** The single amount of a row with debit and credit columns. */
function debitCreditAmount(
  cells: readonly string[],
  settings: CsvImportSettings,
  options: CsvBankOptions,
  currency: string,
): ReadAmount & { entryType: "Expense" | "Income" } {
  const debitCell = (cells[options.debit] ?? "").trim();
  const creditCell = (cells[options.credit] ?? "").trim();
  const debit = debitCell === "" ? null : readAmount(debitCell, settings, options, currency);
  const credit = creditCell === "" ? null : readAmount(creditCell, settings, options, currency);
  if (!debit && !credit) throw new Error("Add an amount in the debit or the credit column");
  if (debit && credit && !isZero(debit.amount) && !isZero(credit.amount)) {
    throw new Error("Fill only one of the debit and credit columns");
  }
  // A credit column holding a negative amount is a refund written the other way round.
  if (credit && (!debit || isZero(debit.amount))) {
    return { ...credit, negative: false, entryType: credit.negative ? "Expense" : "Income" };
  }
  const used = debit as ReadAmount;
  return { ...used, negative: false, entryType: "Expense" };
}

// Every row of a file asks about the same header cell: the answer is kept for the next rows.
const headerCurrencies = new Map<string, string | null>();
function amountHeaderCurrency(cell: string): string | null {
  let found = headerCurrencies.get(cell);
  if (found === undefined) {
    if (headerCurrencies.size > 100) headerCurrencies.clear();
    found = headerCurrency(cell);
    headerCurrencies.set(cell, found);
  }
  return found;
}

/** One data row as an import entry under the plain settings and the bank-format options. */
export function bankRowToEntry(
  cells: readonly string[],
  header: readonly string[],
  map: CsvColumnMap,
  settings: CsvImportSettings,
  options: CsvBankOptions,
  rowOptions: RowOptions,
): ImportEntry {
  const out = [...cells];
  const outMap: CsvColumnMap = { ...map };
  const outSettings: CsvImportSettings = { ...settings };
  const synthetic = (value: string): number => out.push(value) - 1;

  // The amount first, as the plain conversion reads it first, with as many decimals as the
  // row's currency has (the currency column's, else the default; a code in the cell wins).
  const amountColumn = options.debitCredit ? options.debit : map.amount;
  const columnCurrency = map.currency >= 0 ? (cells[map.currency] ?? "").trim().toUpperCase() : "";
  const rowCurrency = columnCurrency !== "" ? columnCurrency : settings.currency;
  let cellCurrency: string | null = null;
  if (options.debitCredit) {
    const read = debitCreditAmount(cells, settings, options, rowCurrency);
    cellCurrency = read.currency;
    outMap.amount = synthetic(read.amount);
    outMap.entryType = -1;
    outSettings.direction = read.entryType;
  } else if (options.bankAmounts && map.amount >= 0) {
    const read = parseBankAmount(cells[map.amount] ?? "", settings.decimal, rowCurrency);
    cellCurrency = read.currency;
    out[map.amount] = `${read.negative !== !!options.positiveExpenses ? "-" : ""}${read.amount}`;
  } else if (options.positiveExpenses && map.amount >= 0) {
    const read = parseCsvAmount(cells[map.amount] ?? "", settings.decimal, rowCurrency);
    out[map.amount] = `${read.negative ? "" : "-"}${read.amount}`;
  }
  if (options.debitCredit || options.bankAmounts) outSettings.decimal = ".";

  if (options.bankDates && map.date >= 0) {
    out[map.date] = parseBankDate(cells[map.date] ?? "", settings.dateFormat);
    outSettings.dateFormat = "ISO";
  }

  if (options.bankAmounts && outMap.entryType >= 0) {
    const word = entryTypeWord(out[outMap.entryType] ?? "");
    if (word) out[outMap.entryType] = word;
  }

  // The currency named by the amount cell, the currency column or the amount column's header.
  const currencyCell = map.currency >= 0 ? (cells[map.currency] ?? "").trim() : "";
  const list = rowOptions.currencies ?? CURRENCIES;
  const named = cellCurrency ?? (currencyCell !== "" ? currencyCell.toUpperCase() : null);
  if (named !== null && !isImportCurrency(named, list) && /^[A-Z]{3}$/.test(named))
    throw new ForeignCurrencyError(named, list);
  if (
    options.bankAmounts &&
    map.currency >= 0 &&
    currencyCell !== "" &&
    named !== null &&
    isImportCurrency(named, list)
  )
    out[map.currency] = named;
  const fromHeader = amountColumn >= 0 ? amountHeaderCurrency(header[amountColumn] ?? "") : null;
  if (fromHeader !== null && named === null) {
    if (!isImportCurrency(fromHeader, list)) throw new ForeignCurrencyError(fromHeader, list);
    if (fromHeader !== settings.currency) {
      throw new Error(`The amount column is in ${fromHeader}. Choose ${fromHeader} as the default currency.`);
    }
  }
  if (cellCurrency !== null && isImportCurrency(cellCurrency, list) && map.currency < 0)
    outSettings.currency = cellCurrency;

  const more = options.descriptionColumns ?? [];
  if (more.length > 0) {
    const description = joinedDescription(cells, map.title, more);
    if (map.title >= 0) out[map.title] = description;
    else outMap.title = synthetic(description);
  }

  if (options.shortenDescriptions && outMap.title >= 0) {
    const description = (out[outMap.title] ?? "").trim();
    if (description.length > MAX_TITLE_CHARS) {
      out[outMap.title] = `${description.slice(0, MAX_TITLE_CHARS - 1).trimEnd()}…`;
      const memo = map.body >= 0 ? (cells[map.body] ?? "").trim() : "";
      const body = memo === "" ? description : `${description}\n\n${memo}`;
      if (map.body >= 0) out[map.body] = body;
      else outMap.body = synthetic(body);
    }
  }

  try {
    return csvRowToEntry(out, outMap, outSettings, rowOptions);
  } catch (error) {
    if (error instanceof Error && error.message === "Invalid imported transaction") {
      const title = outMap.title >= 0 ? (out[outMap.title] ?? "").trim() : "";
      if (title.length > MAX_TITLE_CHARS) {
        throw new Error("Invalid imported transaction: the description is longer than 200 characters", {
          cause: error,
        });
      }
    }
    throw error;
  }
}

// Rows banks add that are no transactions: totals and balances, and payments not booked yet.
const TOTAL_WORDS =
  /^(?:totals?|sum|summe|gesamt(?:summe)?|saldo|end ?saldo|anfangssaldo|kontostand|(?:opening|closing|available|current) balance|balance|totaal|totale|solde|suma|total general|umsatzsumme)\b/i;
const PENDING_WORDS =
  /^(?:pending|vorgemerkt|vormerkung|in bearbeitung|en attente|pendiente|in afwachting|in sospeso|authori[sz]ation|not yet booked|nicht gebucht)$/i;

/** A total or balance line: a cell naming it and no cell that reads as a date in any order. */
export function isTotalLine(cells: readonly string[]): boolean {
  const values = cells.map((c) => c.trim());
  if (!values.some((v) => TOTAL_WORDS.test(v))) return false;
  const anyOrder = (["ISO", "DMY", "MDY"] as const).map((dateFormat) => ({
    ...DEFAULT_CSV_SETTINGS,
    dateFormat,
  }));
  return !values.some((v) => v !== "" && anyOrder.some((settings) => readsAsDate(v, settings)));
}

export const TOTAL_ROW = "Skipped: a total or balance line, not a transaction";
export const PENDING_ROW = "Skipped: a pending payment the bank has not booked yet";

function readsAsDate(cell: string, settings: CsvImportSettings): boolean {
  for (const read of [
    () => parseBankDate(cell, settings.dateFormat),
    () => parseCsvDate(cell, settings.dateFormat),
  ]) {
    try {
      read();
      return true;
    } catch {
      // Try the other reader.
    }
  }
  return false;
}

/** Why a row is left out as no transaction (a total, a balance, a pending payment), or null. */
export function skippedRowReason(
  cells: readonly string[],
  map: CsvColumnMap,
  settings: CsvImportSettings,
): string | null {
  const values = cells.map((c) => c.trim());
  if (values.some((v) => PENDING_WORDS.test(v))) return PENDING_ROW;
  const date = map.date >= 0 ? (values[map.date] ?? "") : "";
  if (!readsAsDate(date, settings) && values.some((v) => TOTAL_WORDS.test(v))) return TOTAL_ROW;
  return null;
}

export interface BankReviewInput extends Omit<ReviewInput, "convert"> {
  options: CsvBankOptions;
  /** Per row of `rows` (statement files): why the reader could not read it, or "". */
  problems?: readonly string[];
  /** Per row of `rows`: the bank's own id of the transaction, or "". */
  bankIds?: readonly string[];
  /** The person's currencies (the starting list when absent). */
  currencies?: readonly string[];
}

/** The review under the bank-format options; rows with a zero amount start unselected. */
export function buildBankReview(input: BankReviewInput): ReviewRow[] {
  return startBankReview(input).step(() => true) as ReviewRow[];
}

/** The review of `buildBankReview`, built a slice at a time (see `startReview`). */
export function startBankReview(input: BankReviewInput): ReviewBuild {
  const header = (input.rows[0] ?? []) as readonly string[];
  const build = startReview({
    ...input,
    convert: (cells, index) => {
      // A statement reader has already left out totals and pending entries, and named its rows' problems.
      const problem = input.problems
        ? input.problems[index]
        : skippedRowReason(cells, input.map, input.settings);
      if (problem) throw new Error(problem);
      const entry = bankRowToEntry(cells, header, input.map, input.settings, input.options, {
        newId: input.newId,
        folder: input.folder ?? null,
        ...(input.currencies ? { currencies: input.currencies } : {}),
      });
      const bankId = input.bankIds?.[index];
      return bankId ? { ...entry, bankId } : entry;
    },
  });
  let result: ReviewRow[] | null = null;
  return {
    step: (more) => {
      if (result) return result;
      const rows = build.step(more);
      if (!rows) return null;
      for (const row of rows) {
        if (row.entry && amountToCents(row.entry.details.amount, row.entry.details.currency) === 0)
          row.selected = false;
      }
      result = rows;
      return rows;
    },
  };
}
