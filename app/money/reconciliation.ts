// Statement reconciliation: the fingerprint that ties a checkpoint to the ledger
// it was compared with, the compare-and-save protocol, checkpoint status, and the
// statement lines with their candidate transactions.

import { contentHash } from "../store/records/content-hash";
import { OpError } from "../store/engine/op-error";
import type { VaultRecord } from "../store/types";
import {
  FINANCE_PROPERTY,
  SCHEDULE_PROPERTY,
  DETAILS_PROPERTY,
  bodyFacet,
  noteProperty,
  notePropertyText,
} from "../notes/note-properties";
import {
  BALANCE_RANGE_MESSAGE,
  addCents,
  amountToCents,
  balanceToCents,
  centsToBalanceText,
} from "./amounts";
import { accountBalance, type AccountRow, type FinanceRow } from "./accounts";
import { isValidDay } from "../dates/days";
import { nameKey } from "./categories";
import { readCsvTable } from "./csv/csv-reader";
import { parseCsvAmount } from "./csv/csv-import";
import type { ReconciliationData } from "./finance-records";
import type { TransactionRow } from "./transactions";

const collator = new Intl.Collator();
const byId = <T extends { 0: string }>(a: T, b: T): number => collator.compare(a[0], b[0]);

/**
 * Hash of everything an account's balance could depend on: the account, the day,
 * every transaction note's raw details and every transfer and reconciliation.
 */
export function reconciliationFingerprint(
  account: FinanceRow,
  records: Iterable<VaultRecord>,
  finance: readonly FinanceRow[],
  day: string,
): string {
  if (account.data.kind !== "account") throw new Error("Account not found");
  const notes: [string, string | null][] = [];
  for (const record of records) {
    if (record.archived || !bodyFacet(record)) continue;
    if (noteProperty(record, FINANCE_PROPERTY) || noteProperty(record, SCHEDULE_PROPERTY)) continue;
    notes.push([record.id, notePropertyText(record, DETAILS_PROPERTY)]);
  }
  notes.sort(byId);
  const moves: [string, unknown][] = finance
    .filter(
      (row) => !row.record.archived && (row.data.kind === "transfer" || row.data.kind === "reconciliation"),
    )
    .map((row) => [row.record.id, row.data] as [string, unknown]);
  moves.sort(byId);
  return contentHash(JSON.stringify([account.record.id, account.data, day, notes, moves]));
}

/** A typed closing balance: trimmed, its first comma read as the decimal point. */
export function prepareBalanceInput(text: string): string {
  return text.trim().replace(",", ".");
}

export interface Comparison {
  observed: string;
  ledger: number;
  difference: number;
  adjustment: string;
  fingerprint: string;
}

export interface LedgerView {
  rows: readonly TransactionRow[];
  finance: readonly FinanceRow[];
  records: Iterable<VaultRecord>;
}

/** Compares a closing balance with the ledger on the statement day; null when it cannot be computed. */
export function compareStatement(
  account: AccountRow,
  day: string,
  closing: string,
  ledger: LedgerView,
): Comparison | null {
  try {
    if (!isValidDay(day)) return null;
    const observed = prepareBalanceInput(closing);
    const observedCents = balanceToCents(observed, account.data.currency);
    const balance = accountBalance(account.data, account.record.id, ledger.rows, ledger.finance, day);
    const difference = addCents(observedCents, -balance, BALANCE_RANGE_MESSAGE);
    return {
      observed,
      ledger: balance,
      difference,
      adjustment: centsToBalanceText(difference, account.data.currency),
      fingerprint: reconciliationFingerprint(account, ledger.records, ledger.finance, day),
    };
  } catch {
    return null;
  }
}

/**
 * The checkpoint data to save from a compared draft, checked against a fresh
 * comparison. A difference needs the user's explicit approval.
 */
export function reconciliationToSave(
  account: AccountRow,
  day: string,
  compared: Comparison | null,
  fresh: Comparison | null,
  approved: boolean,
): ReconciliationData {
  if (!compared || !fresh || compared.fingerprint !== fresh.fingerprint) {
    throw new Error("Compare the statement again before saving");
  }
  if (fresh.difference !== 0 && !approved) {
    throw new Error("Choose the explicit balance adjustment or correct your transactions");
  }
  return {
    kind: "reconciliation",
    account: account.record.id,
    date: day,
    observed: fresh.observed,
    adjustment: centsToBalanceText(fresh.difference, account.data.currency),
    fingerprint: fresh.fingerprint,
  };
}

export interface ReconciliationSaveContext extends LedgerView {
  /** Whether a record with the id already exists. */
  exists: boolean;
  /** Active accounts. */
  accounts: readonly AccountRow[];
  /** The day from `checkDeviceDay`. */
  today: string;
  adjust: boolean;
}

/** The save operation's checks for a new checkpoint, in their order. */
export function checkReconciliationSave(data: ReconciliationData, ctx: ReconciliationSaveContext): void {
  if (ctx.exists) throw new OpError("invalid", "Reconciliation checkpoints cannot be rewritten");
  const account = ctx.accounts.find((row) => row.record.id === data.account && !row.record.archived);
  if (!account || data.date < account.data.date || data.date > ctx.today) {
    throw new OpError("invalid", "Choose an account and a statement date between its opening and today");
  }
  if (reconciliationFingerprint(account, ctx.records, ctx.finance, data.date) !== data.fingerprint) {
    throw new OpError("conflict", "Your account changed since review. Compare the statement again.");
  }
  const balance = accountBalance(account.data, account.record.id, ctx.rows, ctx.finance, data.date);
  const currency = account.data.currency;
  let observed: number;
  try {
    observed = balanceToCents(data.observed, currency);
  } catch (error) {
    throw new OpError("invalid", (error as Error).message, { field: "observed" });
  }
  const difference = addCents(observed, -balance, BALANCE_RANGE_MESSAGE);
  if (difference !== 0 && !ctx.adjust) {
    throw new OpError(
      "invalid",
      "The statement differs from your ledger. Review transactions or explicitly create an adjustment.",
    );
  }
  if (data.adjustment !== centsToBalanceText(difference, currency)) {
    throw new OpError("invalid", "The reviewed adjustment is out of date");
  }
}

export type CheckpointStatus = "matches" | "changed";

export const CHECKPOINT_STATUS_TEXT: Readonly<Record<CheckpointStatus, string>> = {
  matches: "Balance matches",
  changed: "Balance changed — review again",
};

/** Whether the account's balance through the statement day still equals the observed balance. */
export function checkpointStatus(
  checkpoint: ReconciliationData,
  account: AccountRow,
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
): CheckpointStatus {
  const balance = accountBalance(account.data, account.record.id, rows, finance, checkpoint.date);
  return balance === balanceToCents(checkpoint.observed, account.data.currency) ? "matches" : "changed";
}

export interface StatementLine {
  /** Line number in the pasted text; the header is line 1. */
  line: number;
  date: string;
  title: string;
  /** Signed cents: negative for money out. */
  amount: number;
  matches: TransactionRow[];
}

export const STATEMENT_HEADER_MESSAGE =
  "Use Date,Description,Amount columns, ISO dates and signed dot-decimal amounts.";

/** Pasted statement lines with their candidate transactions in the account and currency. */
export function statementRows(
  text: string,
  rows: readonly TransactionRow[],
  accountName: string,
  currency: string,
): StatementLine[] {
  const { rows: table, lines: fileLines } = readCsvTable(text, ",");
  if (table.length > 501) throw new Error("Review up to 500 statement rows");
  const header = (table[0] as string[]).map((cell) => cell.trim().toLowerCase()).join(",");
  if (header !== "date,description,amount") throw new Error(STATEMENT_HEADER_MESSAGE);

  const key = nameKey(accountName);
  const byDay = new Map<string, TransactionRow[]>();
  for (const row of rows) {
    const d = row.details;
    if (
      (d.entryType !== "Expense" && d.entryType !== "Income") ||
      d.currency !== currency ||
      nameKey(d.account) !== key
    )
      continue;
    const list = byDay.get(d.date);
    if (list) list.push(row);
    else byDay.set(d.date, [row]);
  }

  const lines: StatementLine[] = [];
  for (let i = 1; i < table.length; i++) {
    const [date, title, amountCell] = table[i] as [string, string, string];
    const line = fileLines[i] ?? i + 1;
    if (!isValidDay(date)) throw new Error(`Line ${line}: invalid ISO date`);
    const { amount, negative } = parseCsvAmount(amountCell, ".");
    const cents = negative ? -amountToCents(amount, currency) || 0 : amountToCents(amount, currency);
    const matches = (byDay.get(date) ?? []).filter((row) => {
      const c = amountToCents(row.details.amount, currency);
      return (row.details.entryType === "Income" ? c : -c) === cents;
    });
    lines.push({ line, date, title, amount: cents, matches });
  }
  return lines;
}
