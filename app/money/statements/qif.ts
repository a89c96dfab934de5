// Quicken Interchange Format: bank, credit card, cash and asset accounts. A file may hold
// several accounts (!Account blocks); category and class lists are passed over. Dates keep
// the file's text, normalised to day, month and four-digit year separated by "/", since
// QIF never says whether the day or the month comes first: the review's date format
// decides, and `qifDateOrder` suggests it from the whole file.

import type { CsvDateFormat } from "../csv/csv-columns";
import { fullYear } from "../csv/csv-bank-values";
import {
  AMOUNT_PROBLEM,
  checkMarkCount,
  checkRowCount,
  emptyRow,
  squeeze,
  StatementReadError,
  TURNS_PER_STEP,
  type StatementAccount,
  type StatementFile,
  type StatementRow,
  type StatementSplit,
  type Steps,
} from "./statement-types";

const ACCOUNT_TYPES = new Set(["bank", "ccard", "cash", "oth a"]);
const LISTS = new Set(["cat", "class", "memorized"]);

/** "1/15'24", "01/15/2024", "15.01.24", "2024-01-15" → "1/15/2024" or "2024-01-15"; null when not a date. */
export function qifDate(text: string): string | null {
  const t = text.trim().replace(/\s+/g, "");
  const iso = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(t);
  if (iso) return `${iso[1]}-${(iso[2] as string).padStart(2, "0")}-${(iso[3] as string).padStart(2, "0")}`;
  const m = /^(\d{1,2})[/.-](\d{1,2})(?:([/.-])|')(\d{2}|\d{4})$/.exec(t);
  if (!m) return null;
  // Quicken writes years from 2000 with an apostrophe ("1/15'24").
  const apostrophe = m[3] === undefined;
  const year =
    (m[4] as string).length === 4 ? (m[4] as string) : apostrophe ? `20${m[4]}` : fullYear(m[4] as string);
  return `${m[1]}/${m[2]}/${year}`;
}

/** The order of day and month for the file's dates: certain when some first or second number passes 12. */
export function qifDateOrder(rows: readonly StatementRow[]): { format: CsvDateFormat; ambiguous: boolean } {
  let dayFirst = false;
  let monthFirst = false;
  for (const row of rows) {
    const m = /^(\d{1,2})\/(\d{1,2})\//.exec(row.date);
    if (!m) continue;
    if (Number(m[1]) > 12) dayFirst = true;
    if (Number(m[2]) > 12) monthFirst = true;
  }
  if (dayFirst && !monthFirst) return { format: "DMY", ambiguous: false };
  if (monthFirst && !dayFirst) return { format: "MDY", ambiguous: false };
  const iso = rows.length > 0 && rows.every((r) => /^\d{4}-/.test(r.date) || r.date === "");
  return { format: iso ? "ISO" : "MDY", ambiguous: !iso };
}

/** A QIF amount: "1,234.56", "-12.5", "1.234,56"; the last "." or "," with one or two digits after it is the decimal mark. */
export function qifAmount(text: string): { amount: string; negative: boolean } | null {
  let t = text.trim().replace(/\s/g, "");
  const negative = t.startsWith("-");
  t = t.replace(/^[+-]/, "");
  const m = /^(\d{1,3}(?:([.,'])\d{3})*|\d+)(?:([.,])(\d{1,2}))?$/.exec(t);
  if (!m || (m[2] !== undefined && m[2] === m[3])) return null;
  const whole = (m[1] as string).replace(/[.,']/g, "").replace(/^0+(?=\d)/, "");
  if (whole.length > 9) return null;
  const fraction = (m[4] ?? "").replace(/0+$/, "");
  return { amount: fraction === "" ? whole : `${whole}.${fraction}`, negative };
}

function newAccount(name: string): StatementAccount {
  return { name, currency: "", rows: [], skipped: [] };
}

/** Reads a QIF file's transactions, account by account. */
export function* readQif(text: string): Steps<StatementFile> {
  checkMarkCount(text, /^\^/gm);
  const lines = text.split(/\r\n|\r|\n/);
  const accounts: StatementAccount[] = [];
  let account: StatementAccount | null = null;
  let pendingName: string | null = null;
  let mode: "none" | "transactions" | "list" | "account" = "none";
  let row: StatementRow | null = null;
  let split: StatementSplit | null = null;
  let splitOk = true;
  let sawType = false;

  const finishRow = () => {
    if (!row || !account) return;
    if (split) row.splits.push(split);
    split = null;
    if (row.date === "" && row.problem === "")
      row.problem = `The transaction ending on line ${row.line} has no date (D)`;
    if (row.amount === "" && row.problem === "")
      row.problem = `The transaction ending on line ${row.line} has no amount (T)`;
    if (!splitOk && row.problem === "") row.problem = AMOUNT_PROBLEM;
    if (row.title === "") row.title = row.payee || row.memo || row.category || "Bank transaction";
    if (row.memo === row.title) row.memo = "";
    account.rows.push(row);
    row = null;
    splitOk = true;
  };

  for (let i = 0; i < lines.length; i++) {
    if ((i + 1) % TURNS_PER_STEP === 0) yield;
    const raw = lines[i] as string;
    const lineNo = i + 1;
    const t = raw.replace(/^\uFEFF/, "").trimEnd();
    if (t.trim() === "") continue;
    if (t.startsWith("!")) {
      if (row)
        throw new StatementReadError(
          `Header ${t} on line ${lineNo} comes before the transaction above it ends (^)`,
        );
      const header = t.slice(1).trim().toLowerCase();
      if (header === "account") {
        mode = "account";
        pendingName = "";
        continue;
      }
      if (header.startsWith("option:") || header.startsWith("clear:")) continue;
      if (header.startsWith("type:")) {
        const type = header.slice(5).trim();
        sawType = true;
        if (ACCOUNT_TYPES.has(type)) {
          mode = "transactions";
          const name = pendingName ?? "";
          account = accounts.find((a) => a.name === name) ?? null;
          if (!account) {
            account = newAccount(name);
            accounts.push(account);
          }
          pendingName = null;
          continue;
        }
        if (LISTS.has(type)) {
          mode = "list";
          continue;
        }
        if (type === "invst")
          throw new StatementReadError(`Investment accounts cannot be imported (${t} on line ${lineNo})`);
      }
      throw new StatementReadError(`Unknown QIF header ${t} on line ${lineNo}`);
    }
    if (mode === "none")
      throw new StatementReadError(`Line ${lineNo} comes before the QIF header (!Type:Bank or similar)`);
    const code = t[0] as string;
    const value = t.slice(1);
    if (mode === "list") continue;
    if (mode === "account") {
      if (code === "N") pendingName = squeeze(value);
      else if (code === "^") mode = "none";
      continue;
    }
    if (code === "^") {
      finishRow();
      continue;
    }
    row ??= emptyRow(lineNo);
    const current = row;
    switch (code) {
      case "D": {
        const date = qifDate(value);
        if (date === null) current.problem ||= `Date ${squeeze(value)} on line ${lineNo} is not a date`;
        else current.date = date;
        break;
      }
      case "T":
      case "U": {
        if (code === "U" && current.amount !== "") break;
        const read = qifAmount(value);
        if (!read) current.problem ||= AMOUNT_PROBLEM;
        else {
          current.amount = read.amount;
          current.negative = read.negative;
        }
        break;
      }
      case "P":
        current.payee = squeeze(value);
        current.title = current.payee;
        break;
      case "M":
        current.memo = squeeze(value);
        break;
      case "L":
        // "Food:Groceries/Class": the class after "/" is not a category; "[Savings]" names a transfer account.
        current.category = squeeze(value.replace(/\/.*$/, "").replace(/^\[(.*)\]$/, "Transfer $1"));
        break;
      case "S":
        if (split) current.splits.push(split);
        split = { category: squeeze(value), amount: "", negative: false };
        break;
      case "E":
        break;
      case "$": {
        const read = qifAmount(value);
        if (!read) splitOk = false;
        else if (split) {
          split.amount = read.amount;
          split.negative = read.negative;
        }
        break;
      }
      default:
        // N (number), C (cleared), A (address) and others carry nothing the ledger keeps.
        break;
    }
  }
  if (row) finishRow();
  if (!sawType) throw new StatementReadError("The file has no QIF header (!Type:Bank or similar)");
  const withRows = accounts.filter((a) => a.rows.length > 0);
  if (withRows.length === 0) throw new StatementReadError("The QIF file holds no transactions");
  checkRowCount(withRows);
  return { format: "QIF", accounts: withRows };
}
