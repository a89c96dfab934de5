// Which notes are transactions, their allocations to categories, and the
// payee's last-used category.
import type { VaultRecord } from "../store/types";
import { FINANCE_PROPERTY, SCHEDULE_PROPERTY, bodyFacet, noteProperty } from "../notes/note-properties";
import { amountToCents } from "./amounts";
import { nameKey } from "./categories";
import { parseSplits, readMoneyDetails } from "./money-details";
import type { MoneyDetails } from "./money-details";

export interface TransactionRow {
  readonly record: VaultRecord;
  readonly details: Readonly<MoneyDetails>;
  /** The note's body text, or empty. */
  readonly memo: string;
}

export interface Allocation {
  readonly category: string;
  /** The category key: trimmed and lower-cased. */
  readonly key: string;
  /** Amount text as stored. */
  readonly amount: string;
  readonly cents: number;
}

/** The parts of a vault state the rows are read from. */
export interface RecordSource {
  readonly recs: ReadonlyMap<string, VaultRecord>;
  readonly bodies: ReadonlyMap<string, string>;
}

/** A record that counts as a transaction: active note without finance or schedule data. */
export function isTransactionRecord(record: VaultRecord, folder?: string | null): boolean {
  if (record.archived) return false;
  const body = bodyFacet(record);
  if (!body) return false;
  if (folder && body["folder"] !== folder) return false;
  return noteProperty(record, FINANCE_PROPERTY) === null && noteProperty(record, SCHEDULE_PROPERTY) === null;
}

const rowsCache = new WeakMap<RecordSource, Map<string, readonly TransactionRow[]>>();
// A row object per record, reused by later states while the record and its memo
// are unchanged, so per-row caches downstream survive unrelated edits.
const rowCache = new WeakMap<VaultRecord, TransactionRow | null>();

function rowOf(record: VaultRecord, memo: string): TransactionRow | null {
  const cached = rowCache.get(record);
  if (cached !== undefined && (cached === null || cached.memo === memo)) return cached;
  const row = isTransactionRecord(record) ? { record, details: readMoneyDetails(record), memo } : null;
  rowCache.set(record, row);
  return row;
}

/**
 * The transaction rows of a state, optionally of one folder. A state never
 * changes, so the rows are built once per state and folder.
 */
export function transactionRows(state: RecordSource, folder?: string | null): readonly TransactionRow[] {
  const key = folder ?? "";
  let perFolder = rowsCache.get(state);
  const cached = perFolder?.get(key);
  if (cached) return cached;
  const rows: TransactionRow[] = [];
  for (const record of state.recs.values()) {
    if (folder && (record.body as { folder?: unknown } | undefined)?.folder !== folder) continue;
    const row = rowOf(record, state.bodies.get(record.id) ?? "");
    if (row) rows.push(row);
  }
  if (!perFolder) {
    perFolder = new Map();
    rowsCache.set(state, perFolder);
  }
  perFolder.set(key, rows);
  return rows;
}

const allocationCache = new WeakMap<object, readonly Allocation[]>();

/**
 * The (category, amount) pairs of a transaction: its splits when it has a
 * non-empty splits text, else its category with the full amount.
 */
export function allocationsOf(details: Readonly<MoneyDetails>): readonly Allocation[] {
  const cached = allocationCache.get(details);
  if (cached) return cached;
  const allocations: Allocation[] =
    details.splits !== undefined && details.splits !== ""
      ? parseSplits(details.splits, details.amount).map((s) => ({
          category: s.category,
          key: nameKey(s.category),
          amount: s.amount,
          cents: amountToCents(s.amount),
        }))
      : [
          {
            category: details.category,
            key: nameKey(details.category),
            amount: details.amount,
            cents: amountToCents(details.amount),
          },
        ];
  // Only frozen (stored) details are immutable enough to cache against.
  if (Object.isFrozen(details)) allocationCache.set(details, allocations);
  return allocations;
}

/** One copy of the details per allocation, with that category and amount and no splits. */
export function expandSplits(details: Readonly<MoneyDetails>): MoneyDetails[] {
  return allocationsOf(details).map((allocation) => {
    const { splits: _splits, ...rest } = details;
    return { ...rest, category: allocation.category, amount: allocation.amount };
  });
}

/** Newest update first, then newest date, then id ascending. */
function byRecency(a: TransactionRow, b: TransactionRow): number {
  if (a.record.updated !== b.record.updated) return a.record.updated < b.record.updated ? 1 : -1;
  if (a.details.date !== b.details.date) return a.details.date < b.details.date ? 1 : -1;
  return a.record.id < b.record.id ? -1 : a.record.id > b.record.id ? 1 : 0;
}

export interface CategorySuggestion {
  category: string;
  payee: string;
}

/**
 * The category last used for a payee in the same direction and currency,
 * ignoring rows left in "Other".
 */
export function lastUsedCategory(
  rows: readonly TransactionRow[],
  payee: string,
  entryType: string,
  currency: string,
): CategorySuggestion | null {
  const payeeKey = nameKey(payee);
  if (payeeKey === "" || (entryType !== "Expense" && entryType !== "Income")) return null;
  let best: TransactionRow | null = null;
  for (const row of rows) {
    const d = row.details;
    if (d.entryType !== entryType || d.currency !== currency) continue;
    if (nameKey(d.payee) !== payeeKey || nameKey(d.category) === "other") continue;
    if (best === null || byRecency(row, best) < 0) best = row;
  }
  return best ? { category: best.details.category.trim(), payee: best.details.payee.trim() } : null;
}

/** The entry form's offer of a payee's last-used category. */
export function lastUsedText(suggestion: CategorySuggestion): string {
  return `Use ${suggestion.category} \u00b7 last used for ${suggestion.payee}`;
}
