// What every statement reader (OFX/QFX, QIF, CAMT.053, MT940) returns: accounts with
// their booked rows in file order, each row with the line it came from, the bank's own
// id where the format has one, and the problem that keeps it from importing.

export type StatementFormat = "OFX" | "QIF" | "CAMT.053" | "MT940";

export const STATEMENT_FORMAT_NAMES: Readonly<Record<StatementFormat, string>> = {
  OFX: "an OFX statement",
  QIF: "a QIF file",
  "CAMT.053": "a CAMT.053 statement",
  MT940: "an MT940 statement",
};

export interface StatementSplit {
  category: string;
  /** Unsigned amount text with a decimal point. */
  amount: string;
  negative: boolean;
}

export interface StatementRow {
  line: number;
  /** "YYYY-MM-DD", or the file's own date text where the order of day and month is the person's choice (QIF). */
  date: string;
  /** Unsigned amount text with a decimal point ("12.5"). */
  amount: string;
  negative: boolean;
  /** The row's currency code as the file writes it, or "" for the account's. */
  currency: string;
  title: string;
  payee: string;
  memo: string;
  category: string;
  splits: StatementSplit[];
  /** The bank's own id of the transaction, unique within the account, or "". */
  bankId: string;
  /** Why the row cannot be imported, or "". */
  problem: string;
}

export interface SkippedRow {
  line: number;
  reason: string;
}

export interface StatementAccount {
  /** The account as the file names it (IBAN, account number or name), or "". */
  name: string;
  /** The account's currency code, or "". */
  currency: string;
  rows: StatementRow[];
  /** Pending and informational entries, counted and left out. */
  skipped: SkippedRow[];
}

export interface StatementFile {
  format: StatementFormat;
  accounts: StatementAccount[];
}

/**
 * A reader's work in steps: each `yield` is a point where the page may let input and
 * painting in, so a file of nearly 1 MB is read over several tasks. `runSteps` does it
 * all at once.
 */
export type Steps<T> = Generator<undefined, T, undefined>;

/** Loop turns (tags, lines, entries) between two such points. */
export const TURNS_PER_STEP = 64;

export function runSteps<T>(steps: Steps<T>): T {
  for (;;) {
    const next = steps.next();
    if (next.done) return next.value;
  }
}

/** A file that cannot be read; the message names the line or element at fault. */
export class StatementReadError extends Error {
  override name = "StatementReadError";
}

export const MAX_STATEMENT_ROWS = 1000;

export function emptyRow(line: number): StatementRow {
  return {
    line,
    date: "",
    amount: "",
    negative: false,
    currency: "",
    title: "",
    payee: "",
    memo: "",
    category: "",
    splits: [],
    bankId: "",
    problem: "",
  };
}

/** Refuses a file whose accounts hold more rows than one import reviews. */
export function checkRowCount(accounts: readonly StatementAccount[]): void {
  for (const account of accounts) {
    if (account.rows.length > MAX_STATEMENT_ROWS) throw new StatementReadError("Choose at most 1,000 rows");
  }
}

/**
 * Refuses, before reading it, a file with more transactions than one import reviews, so an
 * oversized file costs one quick scan instead of a full read.
 */
export function checkMarkCount(text: string, mark: RegExp): void {
  let n = 0;
  mark.lastIndex = 0;
  while (mark.exec(text)) {
    if (++n > MAX_STATEMENT_ROWS) throw new StatementReadError("Choose at most 1,000 rows");
  }
}

/**
 * A decimal amount as statement formats write it ("-1234.5", "1234,56", "+12"), as an
 * unsigned amount text with a point, or null when it is not one.
 */
export function readDecimal(text: string): { amount: string; negative: boolean } | null {
  const m = /^([+-]?)(\d{1,15})(?:[.,](\d*))?$/.exec(text.trim());
  if (!m) return null;
  const negative = m[1] === "-";
  const whole = (m[2] as string).replace(/^0+(?=\d)/, "");
  const fraction = (m[3] ?? "").replace(/0+$/, "");
  if (fraction.length > 2 || whole.length > 9) return null;
  return { amount: fraction === "" ? whole : `${whole}.${fraction}`, negative };
}

export const AMOUNT_PROBLEM =
  "Use an amount of at most nine digits before the decimal separator and at most two decimals";

/** Collapses runs of white space; statement texts are often padded or wrapped. */
export function squeeze(text: string): string {
  // Most texts hold single spaces only: trimming is all they need.
  return SQUEEZABLE.test(text) ? text.replace(/\s+/g, " ").trim() : text.trim();
}
const SQUEEZABLE = /\s\s|[^\S ]/;
