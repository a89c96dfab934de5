// Finance rows, account balances, the combined valuation across currencies, the
// load-time integrity checks over all finance records, and transfer pairing.
import { derivedIncremental } from "../store/records/state";
import type { Change, VaultRecord, VaultState } from "../store/types";
import {
  ACCOUNT_CLOSED_PROPERTY,
  FINANCE_PROPERTY,
  bodyFacet,
  noteProperty,
  notePropertyText,
} from "../notes/note-properties";
import {
  BALANCE_RANGE_MESSAGE,
  VALUE_RANGE_MESSAGE,
  addCents,
  amountToCents,
  balanceToCents,
  convertCents,
  formatCurrency,
  isBalanceText,
} from "./amounts";
import type { Currency } from "./amounts";
import { nameKey } from "./categories";
import { shownDay } from "./day-text";
import { parseFinanceText, transferAmountProblem } from "./finance-records";
import type { AccountData, FinanceData, RateData, TransferData } from "./finance-records";
import type { TransactionRow } from "./transactions";

export interface FinanceRow<D extends FinanceData = FinanceData> {
  readonly record: VaultRecord;
  readonly data: D;
}

export type AccountRow = FinanceRow<AccountData>;

// Records are immutable, so a record's parsed finance data is reused until it is replaced.
// Only records that carry finance data get an entry: most records have none, and the
// property scan that says so is cheaper than a WeakMap entry for each of them.
const dataCache = new WeakMap<object, FinanceData>();

/** The validated finance data of a record, or null when it carries none. */
export function financeDataOf(record: VaultRecord): FinanceData | null {
  const text = bodyFacet(record) ? notePropertyText(record, FINANCE_PROPERTY) : null;
  if (text === null) return null;
  const cached = dataCache.get(record);
  if (cached !== undefined) return cached;
  const data = parseFinanceText(text);
  Object.freeze(data);
  dataCache.set(record, data);
  return data;
}

/** Every active record with finance data, with that data validated. */
export function financeRows(records: Iterable<VaultRecord>): FinanceRow[] {
  const rows: FinanceRow[] = [];
  for (const record of records) {
    if (record.archived) continue;
    const data = financeDataOf(record);
    if (data) rows.push({ record, data });
  }
  return rows;
}

const stateRows = new WeakMap<object, readonly FinanceRow[]>();

interface FinanceView {
  rows: readonly FinanceRow[];
  recs: ReadonlyMap<string, VaultRecord>;
}

/** At most this many changed records are patched in; more are built in full. */
const MAX_PATCHED = 32;

function financeRowOf(record: VaultRecord | undefined): FinanceRow | null {
  if (record === undefined || record.archived) return null;
  const data = financeDataOf(record);
  return data ? { record, data } : null;
}

/**
 * The finance rows of a state made by a few record changes, from the previous state's:
 * a changed row in its place, a removed one dropped, a new record's at the end (where
 * the record map puts it). Null when a place is not known without a pass.
 */
function patchFinanceRows(
  prev: FinanceView,
  changes: readonly Change[],
  recs: ReadonlyMap<string, VaultRecord>,
): FinanceView | null {
  const where = new Map<string, "old" | "gone" | "end">();
  const appended = new Set<string>();
  for (const change of changes) {
    if (change.kind !== "rec") continue;
    let now = where.get(change.id) ?? (prev.recs.has(change.id) ? "old" : "gone");
    if (change.after === null) {
      appended.delete(change.id);
      now = "gone";
    } else if (now === "gone") {
      appended.add(change.id);
      now = "end";
    }
    where.set(change.id, now);
  }
  if (where.size > MAX_PATCHED) return null;
  const rows: (FinanceRow | null)[] = prev.rows.slice();
  let removed = false;
  for (const [id, now] of where) {
    const old = prev.recs.get(id);
    const index = old === undefined ? -1 : prev.rows.findIndex((r) => r.record === old);
    const row = financeRowOf(recs.get(id));
    if (now === "old") {
      if (index >= 0) {
        rows[index] = row;
        removed ||= row === null;
      } else if (row) return null;
    } else if (index >= 0) {
      rows[index] = null;
      removed = true;
    }
  }
  const out = removed ? rows.filter((r): r is FinanceRow => r !== null) : (rows as FinanceRow[]);
  for (const id of appended) {
    const row = financeRowOf(recs.get(id));
    if (row) out.push(row);
  }
  return { rows: out, recs };
}

/**
 * `financeRows` over a state's records, built once per state; a state made by an edit
 * patches the previous state's rows instead of visiting every record.
 */
export function financeRowsOf(state: {
  readonly recs: ReadonlyMap<string, VaultRecord>;
}): readonly FinanceRow[] {
  const known = stateRows.get(state);
  if (known) return known;
  const build = (s: { recs: ReadonlyMap<string, VaultRecord> }): FinanceView => ({
    rows: financeRows(s.recs.values()),
    recs: s.recs,
  });
  let view = derivedIncremental(
    state as VaultState,
    "financeRows",
    build,
    (prev, changes, s) => patchFinanceRows(prev, changes, s.recs) ?? build(s),
  );
  // A state that changed only bodies is handed the previous state's view as it is.
  if (view.recs !== state.recs) view = build(state);
  stateRows.set(state, view.rows);
  return view.rows;
}

function isKind<K extends FinanceData["kind"]>(kind: K) {
  return (row: FinanceRow): row is FinanceRow<Extract<FinanceData, { kind: K }>> => row.data.kind === kind;
}

/** The accounts among the finance rows, optionally of one currency. */
export function accountRows(finance: readonly FinanceRow[], currency?: string): AccountRow[] {
  return finance
    .filter(isKind("account"))
    .filter((row) => currency === undefined || row.data.currency === currency);
}

/** Whether an account was closed: kept with its history, out of the choices and balances. */
export function isClosedAccount(record: VaultRecord): boolean {
  return noteProperty(record, ACCOUNT_CLOSED_PROPERTY) !== null;
}

/** The accounts still open. */
export function openAccountRows(accounts: readonly AccountRow[]): AccountRow[] {
  return accounts.filter((row) => !isClosedAccount(row.record));
}

/** The active account with this name (trimmed, case-insensitive) and currency. */
export function findAccount(
  accounts: readonly AccountRow[],
  name: string,
  currency: string,
): AccountRow | undefined {
  const key = nameKey(name);
  return accounts.find((row) => row.data.currency === currency && nameKey(row.data.name) === key);
}

/** Whether a transaction is booked on an account: same name key and currency. */
export function belongsToAccount(
  details: { account: string; currency: string },
  account: { name: string; currency: string },
): boolean {
  return details.currency === account.currency && nameKey(details.account) === nameKey(account.name);
}

/**
 * An account's balance through a day (inclusive): the opening balance, then its
 * income and expenses, transfers in and out, and reconciliation adjustments,
 * all from the opening day on. Days compare as text, so "YYYY-MM-31" includes
 * every day of a month.
 */
export function accountBalance(
  account: AccountData,
  id: string,
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
  through: string,
): number {
  if (through < account.date) return 0;
  let total = balanceToCents(account.opening, account.currency);
  const key = nameKey(account.name);
  for (const row of rows) {
    const d = row.details;
    if (d.date < account.date || d.date > through) continue;
    if (d.entryType === "Budget" || d.currency !== account.currency || nameKey(d.account) !== key) continue;
    const cents = amountToCents(d.amount, d.currency);
    total = addCents(total, d.entryType === "Income" ? cents : -cents, BALANCE_RANGE_MESSAGE);
  }
  for (const { data } of finance) {
    if (data.kind !== "transfer" && data.kind !== "reconciliation") continue;
    if (data.date < account.date || data.date > through) continue;
    if (data.kind === "transfer") {
      if (data.to === id)
        total = addCents(total, amountToCents(data.received, account.currency), BALANCE_RANGE_MESSAGE);
      if (data.from === id)
        total = addCents(total, -amountToCents(data.sent, account.currency), BALANCE_RANGE_MESSAGE);
    } else if (data.account === id) {
      total = addCents(total, balanceToCents(data.adjustment, account.currency), BALANCE_RANGE_MESSAGE);
    }
  }
  return total;
}

export interface ValuationLine {
  readonly id: string;
  readonly name: string;
  readonly currency: Currency;
  /** The value in the display currency, or null when it could not be computed. */
  readonly cents: number | null;
  /** The rate used, when the account is in another currency and a rate exists. */
  readonly rate: { rate: string; date: string } | null;
  /** Shown in place of the amount when there is no value. */
  readonly problem: string | null;
  readonly text: string;
}

export interface Valuation {
  readonly lines: ValuationLine[];
  /** Present only when every account has a value and the sum is safe. */
  readonly total: number | null;
  readonly totalText: string | null;
}

/**
 * Each account's balance through today in the display currency, converted with
 * the direct rate only (no reverse pair, no chaining), rounded per account.
 */
export function combinedValuation(
  accounts: readonly AccountRow[],
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
  today: string,
  display: Currency = "EUR",
  format: (cents: number, currency: string) => string = formatCurrency,
): Valuation {
  const rates = finance.filter(isKind("rate"));
  const lines = accounts.map((account): ValuationLine => {
    const { name, currency } = account.data;
    let cents: number | null = null;
    let rate: RateData | undefined;
    let problem: string | null = null;
    try {
      const balance = accountBalance(account.data, account.record.id, rows, finance, today);
      if (currency === display) {
        cents = balance;
      } else {
        rate = rates.find((r) => r.data.from === currency && r.data.to === display)?.data;
        if (rate) cents = convertCents(balance, rate.rate, currency, display);
        else problem = `Missing ${currency} \u2192 ${display} rate`;
      }
    } catch {
      cents = null;
      problem = VALUE_RANGE_MESSAGE;
    }
    const used = rate && cents !== null ? { rate: rate.rate, date: rate.date } : null;
    const value = cents !== null ? format(cents, display) : (problem ?? VALUE_RANGE_MESSAGE);
    const text = `${name}: ${value}${used ? ` \u00b7 rate ${used.rate} dated ${shownDay(used.date)}` : ""}`;
    return { id: account.record.id, name, currency, cents, rate: used, problem, text };
  });
  let total: number | null = null;
  if (lines.length > 0 && lines.every((line) => line.cents !== null)) {
    let sum = 0;
    for (const line of lines) {
      sum += line.cents as number;
      if (!Number.isSafeInteger(sum)) break;
    }
    if (Number.isSafeInteger(sum)) total = sum;
  }
  return { lines, total, totalText: total === null ? null : `Total ${format(total, display)}` };
}

/**
 * Cross-record rules over a whole vault, run once all records passed their own
 * checks: no duplicate rates, policies or account identities, accounts and
 * checkpoints never archived, transfers and checkpoints pointing at live accounts.
 */
export function checkFinanceIntegrity(records: readonly VaultRecord[]): void {
  // The rules run in a fixed order, each over the whole vault, so a vault that
  // breaks several of them is always refused with the same message.
  const active: FinanceRow[] = [];
  let archivedHistory = false;
  for (const record of records) {
    const data = financeDataOf(record);
    if (!data) continue;
    if (record.archived) {
      if (data.kind === "account" || data.kind === "reconciliation") archivedHistory = true;
      continue;
    }
    active.push({ record, data });
  }
  const settings = new Set<string>();
  for (const { data } of active) {
    const key =
      data.kind === "rate"
        ? `rate|${data.from}|${data.to}`
        : data.kind === "rollover"
          ? `rollover|${data.currency}|${nameKey(data.category)}`
          : null;
    if (key === null) continue;
    if (settings.has(key)) throw new Error("Duplicate finance settings");
    settings.add(key);
  }
  const accounts = new Map<string, AccountData>();
  const identities = new Set<string>();
  for (const { record, data } of active) {
    if (data.kind !== "account") continue;
    const identity = `${data.currency}|${nameKey(data.name)}`;
    if (identities.has(identity)) throw new Error("Duplicate account identity");
    identities.add(identity);
    accounts.set(record.id, data);
  }
  if (archivedHistory) throw new Error("Accounts and reconciliation history must remain active");
  for (const { data } of active) {
    if (data.kind !== "transfer") continue;
    const from = accounts.get(data.from);
    const to = accounts.get(data.to);
    const sound =
      from !== undefined &&
      to !== undefined &&
      data.date >= from.date &&
      data.date >= to.date &&
      transferAmountProblem(data, from.currency, to.currency) === null;
    if (!sound) throw new Error("Invalid transfer account or amounts");
  }
  for (const { data } of active) {
    if (data.kind !== "reconciliation") continue;
    const account = accounts.get(data.account);
    if (!account || data.date < account.date) throw new Error("Invalid reconciliation account");
    // Written in the account's digits; a checkpoint read in others would move the balance.
    if (!isBalanceText(data.observed, account.currency) || !isBalanceText(data.adjustment, account.currency))
      throw new Error("Invalid reconciliation account");
  }
}

export const PAIR_ROWS_MESSAGE = "Choose unchanged outgoing/incoming transactions on the same date.";
export const PAIR_ACCOUNTS_MESSAGE = "Assign two distinct existing accounts first";

/**
 * The transfer that replaces an expense and an income recorded separately for one
 * movement between two accounts. Amounts keep their own currencies; no rate is inferred.
 */
export function pairedTransfer(
  expense: TransactionRow,
  income: TransactionRow,
  accounts: readonly AccountRow[],
): { from: AccountRow; to: AccountRow; data: TransferData } {
  if (
    expense.details.entryType !== "Expense" ||
    income.details.entryType !== "Income" ||
    expense.record.id === income.record.id ||
    expense.details.date !== income.details.date
  ) {
    throw new Error(PAIR_ROWS_MESSAGE);
  }
  const from = findAccount(accounts, expense.details.account, expense.details.currency);
  const to = findAccount(accounts, income.details.account, income.details.currency);
  if (!from || !to || from.record.id === to.record.id) throw new Error(PAIR_ACCOUNTS_MESSAGE);
  const data: TransferData = {
    kind: "transfer",
    from: from.record.id,
    to: to.record.id,
    date: expense.details.date,
    sent: expense.details.amount,
    received: income.details.amount,
    memo: `Paired originals ${expense.record.id} and ${income.record.id}; retained in Archive`,
  };
  return { from, to, data };
}
