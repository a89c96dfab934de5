// Lookups over one rows array that the money views share: the rows of each month,
// every row newest first, and any figure a view derives from the rows. A rows array
// never changes (one per vault state and folder), so each lookup is built once per
// array and dropped with it; the views then visit a month's rows instead of all rows.
import { inMonth, isMonthText } from "../dates/days";
import { rowsChangeOf, type RowsChange, type TransactionRow } from "./transactions";

type Rows = readonly TransactionRow[];

const memos = new WeakMap<Rows, Map<string, unknown>>();

/** `compute()` once per rows array and key; later calls with the same pair reuse it. */
export function memoPerRows<T>(rows: Rows, key: string, compute: () => T): T {
  let perRows = memos.get(rows);
  if (!perRows) {
    perRows = new Map();
    memos.set(rows, perRows);
  }
  if (perRows.has(key)) return perRows.get(key) as T;
  const value = compute();
  perRows.set(key, value);
  return value;
}

const EMPTY: Rows = Object.freeze([]);

/** The month a row is counted in: "YYYY-MM" followed by "-", as `inMonth` reads it; null otherwise. */
function monthOf(row: TransactionRow): string | null {
  const date = row.details.date;
  return date.length <= 7 || date[7] !== "-" ? null : date.slice(0, 7);
}

function bucketsOf(rows: Rows): Map<string, readonly TransactionRow[]> {
  const buckets = new Map<string, TransactionRow[]>();
  for (const row of rows) {
    const month = monthOf(row);
    if (month === null) continue;
    const bucket = buckets.get(month);
    if (bucket) bucket.push(row);
    else buckets.set(month, [row]);
  }
  return buckets;
}

/**
 * The buckets of rows patched from earlier rows whose buckets are known: only the months
 * a change touches are made again (a row replaced in its month in place, a new row at its
 * month's end, any other move by a pass that keeps the rows' order).
 */
function patchedBuckets(
  rows: Rows,
  change: RowsChange,
  before: ReadonlyMap<string, Rows>,
): Map<string, Rows> {
  const out = new Map(before);
  const inPlace = new Map<TransactionRow, TransactionRow>();
  const touched = new Set<string>();
  for (const [old, row] of change.replaced) {
    const was = monthOf(old);
    const now = monthOf(row);
    if (was === now && was !== null) inPlace.set(old, row);
    else for (const month of [was, now]) if (month !== null) touched.add(month);
  }
  for (const old of change.removed) {
    const month = monthOf(old);
    if (month !== null) touched.add(month);
  }
  for (const [old, row] of inPlace) {
    const month = monthOf(old)!;
    if (touched.has(month)) continue;
    const bucket = (out.get(month) ?? EMPTY).slice();
    const at = bucket.indexOf(old);
    if (at < 0) touched.add(month);
    else {
      bucket[at] = row;
      out.set(month, bucket);
    }
  }
  // New rows come last in the rows, so last in their month.
  const grown = new Map<string, TransactionRow[]>();
  for (const row of change.appended) {
    const month = monthOf(row);
    if (month === null || touched.has(month)) continue;
    let bucket = grown.get(month);
    if (!bucket) {
      bucket = (out.get(month) ?? EMPTY).slice();
      grown.set(month, bucket);
      out.set(month, bucket);
    }
    bucket.push(row);
  }
  if (touched.size > 0) {
    const fresh = new Map<string, TransactionRow[]>();
    for (const month of touched) fresh.set(month, []);
    for (const row of rows) {
      const month = monthOf(row);
      if (month !== null) fresh.get(month)?.push(row);
    }
    for (const [month, bucket] of fresh) {
      if (bucket.length > 0) out.set(month, bucket);
      else out.delete(month);
    }
  }
  return out;
}

function monthBuckets(rows: Rows): ReadonlyMap<string, readonly TransactionRow[]> {
  return memoPerRows(rows, "months", () => {
    const change = rowsChangeOf(rows);
    const before = change
      ? (memos.get(change.from)?.get("months") as ReadonlyMap<string, Rows> | undefined)
      : undefined;
    return change && before ? patchedBuckets(rows, change, before) : bucketsOf(rows);
  });
}

/** The rows dated in `month`, in the order of `rows`. */
export function rowsOfMonth(rows: Rows, month: string): Rows {
  // Only a whole month text has a bucket; anything else keeps `inMonth`'s own reading.
  if (!isMonthText(month)) return rows.filter((row) => inMonth(row.details.date, month));
  return monthBuckets(rows).get(month) ?? EMPTY;
}

/** The rows of one entry type, in the order of `rows`. */
export function rowsOfType(rows: Rows, entryType: string): Rows {
  return memoPerRows(rows, `type:${entryType}`, () =>
    rows.filter((row) => row.details.entryType === entryType),
  );
}

/**
 * Every row sorted by `sort` (a stable sort whose order is total), kept per rows
 * array: a filter over it keeps that order, so "All dates" needs no sort of its own.
 */
export function rowsSortedBy(
  rows: Rows,
  name: string,
  sort: (copy: TransactionRow[]) => TransactionRow[],
): Rows {
  return memoPerRows(rows, `sorted:${name}`, () => sort(rows.slice()));
}
