// Statement files other than CSV: recognised from their content (never their name),
// read by the format's reader, and laid out as the table the CSV review already
// reads, so that every file goes through the one review path.

import type { CsvColumnMap, CsvDateFormat } from "../csv/csv-columns";
import { guessColumnMap } from "../csv/csv-columns";
import type { CsvTable } from "../csv/csv-table";
import { readCamt053 } from "./camt053";
import { readMt940 } from "./mt940";
import { readOfx } from "./ofx";
import { qifDateOrder, readQif } from "./qif";
import {
  STATEMENT_FORMAT_NAMES,
  StatementReadError,
  type StatementAccount,
  type StatementFile,
  type StatementFormat,
  type StatementRow,
  type Steps,
  runSteps,
} from "./statement-types";

/** The statement format the text is in, or null for CSV and anything else. */
export function recogniseFormat(text: string): StatementFormat | null {
  const head = text
    .slice(0, 4096)
    .replace(/^\uFEFF/, "")
    .trimStart();
  if (/^OFXHEADER\s*:/i.test(head) || /<\?OFX\b/i.test(head) || /^(?:<\?xml[^>]*>\s*)?<OFX>/i.test(head))
    return "OFX";
  if (/^<\?xml/i.test(head) || head.startsWith("<")) {
    if (/camt\.053|<(?:\w+:)?BkToCstmrStmt\b/.test(text.slice(0, 8192))) return "CAMT.053";
    if (/<OFX>/i.test(head)) return "OFX";
    return null;
  }
  if (/^!(?:Type|Account|Option)\s*:?/i.test(head)) return "QIF";
  if (
    /^(?:\{1:[^}]*\}|:20:)/.test(head) ||
    (/^:\d{2}[A-Z]?:/m.test(head) && /^:61:/m.test(text) && /^:25:/m.test(text))
  )
    return "MT940";
  return null;
}

function readAny(body: string, format: StatementFormat): Steps<StatementFile> {
  switch (format) {
    case "OFX":
      return readOfx(body);
    case "QIF":
      return readQif(body);
    case "CAMT.053":
      return readCamt053(body);
    case "MT940":
      return readMt940(body);
  }
}

function* readSteps(text: string, format: StatementFormat): Steps<StatementFile> {
  const file = yield* readAny(text.replace(/^\uFEFF/, ""), format);
  if (file.accounts.every((a) => a.rows.length === 0)) {
    const pending = file.accounts.reduce((n, a) => n + a.skipped.length, 0);
    throw new StatementReadError(
      pending > 0
        ? `The file holds no booked transactions (${pending.toLocaleString("en-US")} pending or not booked)`
        : "The file holds no transactions",
    );
  }
  return file;
}

/** Reads a statement text in the given format; fails with a `StatementReadError`. */
export function readStatement(text: string, format: StatementFormat): StatementFile {
  return runSteps(readSteps(text, format));
}

/**
 * `readStatement` a slice at a time, for a page that must stay responsive: `step` reads
 * while `more()` says so and answers the file once read, else null; it throws what
 * `readStatement` throws.
 */
export function startStatementRead(
  text: string,
  format: StatementFormat,
): { step: (more: () => boolean) => StatementFile | null } {
  const steps = readSteps(text, format);
  return {
    step: (more) => {
      do {
        const next = steps.next();
        if (next.done) return next.value;
      } while (more());
      return null;
    },
  };
}

/** Reads the text when it is a statement format, else null (it is read as CSV). */
export function readStatementText(text: string): StatementFile | null {
  const format = recogniseFormat(text);
  return format === null ? null : readStatement(text, format);
}

export const STATEMENT_HEADER = [
  "Date",
  "Description",
  "Amount",
  "Currency",
  "Category",
  "Payee",
  "Category splits JSON",
  "Memo",
] as const;

const SPLITS_MIXED = "Category splits that mix expenses and income cannot be imported";

function splitsCell(row: StatementRow): { category: string; splits: string; problem: string } {
  const splits = row.splits.filter((s) => s.category !== "" || s.amount !== "");
  if (splits.length === 0) return { category: row.category, splits: "", problem: "" };
  if (splits.some((s) => s.negative !== row.negative))
    return { category: row.category, splits: "", problem: SPLITS_MIXED };
  if (splits.length === 1)
    return {
      category: (splits[0] as { category: string }).category || row.category,
      splits: "",
      problem: "",
    };
  const json = JSON.stringify(splits.map((s) => ({ amount: s.amount, category: s.category || "Other" })));
  return { category: row.category, splits: json, problem: "" };
}

export interface StatementTable {
  table: CsvTable;
  map: CsvColumnMap;
  /** Per table row (the header is row 0): why it cannot be imported, or "". */
  problems: string[];
  /** Per table row: the bank's own id, or "". */
  bankIds: string[];
  /** The date format the rows are written in, and whether the file leaves the order of day and month open. */
  dateFormat: CsvDateFormat;
  ambiguousDates: boolean;
}

/** One account of a statement as the review's table. */
export function statementTable(file: StatementFile, accountIndex: number): StatementTable {
  const account = file.accounts[accountIndex] ?? file.accounts[0];
  if (!account) throw new StatementReadError("The file holds no account");
  const rows: string[][] = [[...STATEMENT_HEADER]];
  const lines: number[] = [0];
  const problems: string[] = [""];
  const bankIds: string[] = [""];
  for (const row of account.rows) {
    const { category, splits, problem } = splitsCell(row);
    const amount = row.amount === "" ? "" : `${row.negative ? "-" : ""}${row.amount}`;
    rows.push([
      row.date,
      row.title,
      amount,
      row.currency || account.currency,
      category,
      row.payee,
      splits,
      row.memo,
    ]);
    lines.push(row.line);
    problems.push(row.problem || problem);
    bankIds.push(row.bankId);
  }
  const order =
    file.format === "QIF" ? qifDateOrder(account.rows) : { format: "ISO" as const, ambiguous: false };
  return {
    table: { rows, lines },
    map: guessColumnMap(rows[0] as string[]),
    problems,
    bankIds,
    dateFormat: order.format,
    ambiguousDates: order.ambiguous,
  };
}

function plural(n: number, one: string, many: string): string {
  return `${n.toLocaleString("en-US")} ${n === 1 ? one : many}`;
}

export function accountLabel(account: StatementAccount, index: number): string {
  const name = account.name !== "" ? account.name : `Account ${index + 1}`;
  const currency = account.currency !== "" ? ` (${account.currency})` : "";
  return `${name}${currency}: ${plural(account.rows.length, "transaction", "transactions")}`;
}

/** The detection line for a statement: a sentence naming what was found. */
export function statementSummary(file: StatementFile, accountIndex: number, found: StatementTable): string {
  const account = file.accounts[accountIndex] ?? (file.accounts[0] as StatementAccount);
  const what = STATEMENT_FORMAT_NAMES[file.format];
  const named = account.name !== "" ? ` for account ${account.name}` : "";
  const currency = account.currency !== "" ? ` in ${account.currency}` : "";
  const parts = [
    `Detected ${what}${named}${currency} with ${plural(account.rows.length, "transaction", "transactions")}.`,
  ];
  if (file.accounts.length > 1) {
    parts.push(`The file holds ${file.accounts.length} accounts: choose one under Account in this file.`);
  }
  const pending = account.skipped.filter((s) => s.reason === "Pending").length;
  const other = account.skipped.length - pending;
  if (pending > 0) parts.push(`${plural(pending, "pending entry was", "pending entries were")} skipped.`);
  if (other > 0)
    parts.push(
      `${plural(other, "entry that is not booked was", "entries that are not booked were")} skipped.`,
    );
  if (found.ambiguousDates) {
    parts.push(
      "Every date fits both day and month first: they are read as MM/DD/YYYY; choose DD/MM/YYYY under Date format if the day comes first.",
    );
  }
  return parts.join(" ");
}
