// Which notes are transactions, their allocations to categories, and the
// payee's last-used category.
import { derivedIncremental } from "../store/records/state";
import type { Change, VaultRecord, VaultState } from "../store/types";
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

function rowIn(
  record: VaultRecord,
  bodies: ReadonlyMap<string, string>,
  folder: string,
): TransactionRow | null {
  if (folder && (record.body as { folder?: unknown } | undefined)?.folder !== folder) return null;
  return rowOf(record, bodies.get(record.id) ?? "");
}

/** The rows of a state together with the maps they were read from. */
interface RowsView {
  readonly rows: readonly TransactionRow[];
  readonly recs: ReadonlyMap<string, VaultRecord>;
  readonly bodies: ReadonlyMap<string, string>;
}

function buildRows(state: RecordSource, folder: string): RowsView {
  const rows: TransactionRow[] = [];
  for (const record of state.recs.values()) {
    const row = rowIn(record, state.bodies, folder);
    if (row) rows.push(row);
  }
  return { rows, recs: state.recs, bodies: state.bodies };
}

/** Beyond this many changed records, one full pass is about as cheap as patching. */
const MAX_PATCHED = 32;

/**
 * The rows of `state` from those of an earlier state and the changes since, in the
 * order a full pass over `state.recs` gives: a record that stays keeps its place, a
 * new (or deleted and re-added) record goes to the end. Null when that can't be
 * known cheaply; the caller then builds the rows in full.
 */
/** What a patched row list changed from the one it was made from. */
export interface RowsChange {
  from: readonly TransactionRow[];
  /** Rows replaced in place: the old row and the new one. */
  replaced: [TransactionRow, TransactionRow][];
  /** Rows gone from the list. */
  removed: TransactionRow[];
  /** Rows added at the end, in order. */
  appended: TransactionRow[];
}

const rowsChanges = new WeakMap<readonly TransactionRow[], RowsChange>();

/** How `rows` was patched from an earlier list, when it was; null when it was built whole. */
export function rowsChangeOf(rows: readonly TransactionRow[]): RowsChange | null {
  return rowsChanges.get(rows) ?? null;
}

function patchRows(
  prev: RowsView,
  changes: readonly Change[],
  state: RecordSource,
  folder: string,
): RowsView | null {
  // Memos are read from the bodies the earlier rows were built with; a body may
  // have changed between states without a change listed here, so rows are only
  // patched while the bodies are the very same map.
  if (prev.bodies !== state.bodies) return null;
  // Where each changed record now stands against the earlier record map: at its
  // old place, gone, or at the end (a Map moves a deleted and re-added key there).
  const where = new Map<string, "old" | "gone" | "end">();
  const appended = new Set<string>();
  for (const change of changes) {
    if (change.kind !== "rec") continue;
    const { id } = change;
    let now = where.get(id) ?? (prev.recs.has(id) ? "old" : "gone");
    if (change.after === null) {
      appended.delete(id);
      now = "gone";
    } else if (now === "gone") {
      appended.add(id);
      now = "end";
    }
    where.set(id, now);
  }
  if (where.size > MAX_PATCHED) return null;

  const rows: (TransactionRow | null)[] = prev.rows.slice();
  let removed = false;
  const change: RowsChange = { from: prev.rows, replaced: [], removed: [], appended: [] };
  for (const [id, now] of where) {
    const old = prev.recs.get(id);
    const index = old === undefined ? -1 : indexOfRecord(prev.rows, old);
    const record = state.recs.get(id);
    const row = record === undefined ? null : rowIn(record, state.bodies, folder);
    if (now === "old") {
      if (index >= 0) {
        const before = rows[index]!;
        rows[index] = row;
        removed ||= row === null;
        if (row === null) change.removed.push(before);
        else if (row !== before) change.replaced.push([before, row]);
      } else if (row) {
        // A record that stays but only now became a row: its place among the rows is
        // not known without a pass over the records.
        return null;
      }
    } else if (index >= 0) {
      change.removed.push(rows[index]!);
      rows[index] = null;
      removed = true;
    }
  }
  const out = (removed ? rows.filter((r) => r !== null) : rows) as TransactionRow[];
  for (const id of appended) {
    const record = state.recs.get(id);
    const row = record === undefined ? null : rowIn(record, state.bodies, folder);
    if (row) {
      out.push(row);
      change.appended.push(row);
    }
  }
  rowsChanges.set(out, change);
  return { rows: out, recs: state.recs, bodies: state.bodies };
}

function indexOfRecord(rows: readonly TransactionRow[], record: VaultRecord): number {
  for (let i = 0; i < rows.length; i++) if (rows[i]!.record === record) return i;
  return -1;
}

const rowsCache = new WeakMap<RecordSource, Map<string, readonly TransactionRow[]>>();

/**
 * The transaction rows of a state, optionally of one folder. A state never
 * changes, so the rows are built once per state and folder; a state made by an
 * edit patches the previous state's rows rather than visiting every record.
 */
export function transactionRows(state: RecordSource, folder?: string | null): readonly TransactionRow[] {
  const key = folder ?? "";
  let perFolder = rowsCache.get(state);
  const cached = perFolder?.get(key);
  if (cached) return cached;
  // The store keeps the view per state object and hands a new state the previous
  // one's view with the record changes; any object carrying recs and bodies works.
  let view = derivedIncremental(
    state as VaultState,
    `transactionRows:${key}`,
    (s) => buildRows(s, key),
    (prev, changes, s) => patchRows(prev, changes, s, key) ?? buildRows(s, key),
  );
  // A state that changed only bodies is handed the previous state's view as it is.
  if (view.recs !== state.recs || view.bodies !== state.bodies) view = buildRows(state, key);
  if (!perFolder) {
    perFolder = new Map();
    rowsCache.set(state, perFolder);
  }
  perFolder.set(key, view.rows);
  return view.rows;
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
      ? parseSplits(details.splits, details.amount, details.currency).map((s) => ({
          category: s.category,
          key: nameKey(s.category),
          amount: s.amount,
          cents: amountToCents(s.amount, details.currency),
        }))
      : [
          {
            category: details.category,
            key: nameKey(details.category),
            amount: details.amount,
            cents: amountToCents(details.amount, details.currency),
          },
        ];
  // Only frozen (stored) details are immutable enough to cache against.
  if (Object.isFrozen(details)) allocationCache.set(details, allocations);
  return allocations;
}

/** The categories a transaction books to: a split's categories joined by " + ", else its one category. */
export function categoriesText(details: Readonly<MoneyDetails>): string {
  if (details.splits === undefined || details.splits.trim() === "") return details.category;
  try {
    return allocationsOf(details)
      .map((a) => a.category.trim())
      .join(" + ");
  } catch {
    // An unreadable draft's splits: its own category is all there is to show.
    return details.category;
  }
}

/** One copy of the details per allocation, with that category and amount and no splits. */
export function expandSplits(details: Readonly<MoneyDetails>): MoneyDetails[] {
  return allocationsOf(details).map((allocation) => {
    const { splits: _splits, ...rest } = details;
    return { ...rest, category: allocation.category, amount: allocation.amount };
  });
}

/** Newest update first, then newest date, then id ascending. */
/** Newest update first, then newest date, then smallest id: whether `a` names a payee's last-used category over `b`. */
export function usedMoreRecently(a: TransactionRow, b: TransactionRow): boolean {
  if (a.record.updated !== b.record.updated) return a.record.updated > b.record.updated;
  if (a.details.date !== b.details.date) return a.details.date > b.details.date;
  return a.record.id < b.record.id;
}

/** The last-used lookup key of a payee, direction and currency. */
export function payeeKey(payee: string, entryType: string, currency: string): string {
  return JSON.stringify([nameKey(payee), entryType, currency]);
}

/** The key under which a transaction names its payee's last-used category; null without a payee or in "Other". */
export function lastUsedKey(
  details: Pick<MoneyDetails, "payee" | "category" | "entryType" | "currency">,
): string | null {
  return nameKey(details.payee) === "" || nameKey(details.category) === "other"
    ? null
    : payeeKey(details.payee, details.entryType, details.currency);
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
  if (nameKey(payee) === "" || (entryType !== "Expense" && entryType !== "Income")) return null;
  const key = payeeKey(payee, entryType, currency);
  let best: TransactionRow | null = null;
  for (const row of rows) {
    if (lastUsedKey(row.details) !== key) continue;
    if (best === null || usedMoreRecently(row, best)) best = row;
  }
  return best ? { category: best.details.category.trim(), payee: best.details.payee.trim() } : null;
}

/** The entry form's offer of a payee's last-used category. */
export function lastUsedText(suggestion: CategorySuggestion): string {
  return `Use ${suggestion.category} \u00b7 last used for ${suggestion.payee}`;
}
