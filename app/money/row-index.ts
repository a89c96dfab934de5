// Lookups over one rows array that the money views share: the rows of each month,
// every row newest first, and any figure a view derives from the rows. A rows array
// never changes (one per vault state and folder), so each lookup is built once per
// array and dropped with it; the views then visit a month's rows instead of all rows.
import { inMonth, isMonthText } from "../dates/days";
import type { TransactionRow } from "./transactions";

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

function monthBuckets(rows: Rows): ReadonlyMap<string, readonly TransactionRow[]> {
  return memoPerRows(rows, "months", () => {
    const buckets = new Map<string, TransactionRow[]>();
    for (const row of rows) {
      const date = row.details.date;
      // The same rows `inMonth` places in a month: "YYYY-MM" followed by "-".
      if (date.length <= 7 || date[7] !== "-") continue;
      const month = date.slice(0, 7);
      const bucket = buckets.get(month);
      if (bucket) bucket.push(row);
      else buckets.set(month, [row]);
    }
    return buckets;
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
