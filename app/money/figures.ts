// Figures and lists of the money views: month arithmetic, the six-month series,
// category totals, list filters, search, sorting and the distinct values that
// feed the filter choices. All per currency; nothing is stored.

import { AMOUNT_RANGE_MESSAGE, addCents, amountToCents } from "./amounts";
import { isMonthText } from "../dates/days";
import { nameKey } from "./categories";
import { recordTitle } from "../notes/note-properties";
import { parseTags, type MoneyDetails } from "./money-details";
import { rowsOfMonth, rowsSortedBy } from "./row-index";
import { allocationsOf, type TransactionRow } from "./transactions";

const collator = new Intl.Collator();

function deviceMonth(): string {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}`;
}

/** The month k months away; an invalid month gives the device's current month. */
export function shiftMonth(month: string, k: number, current: () => string = deviceMonth): string {
  if (!isMonthText(month)) return current();
  const index = Number(month.slice(0, 4)) * 12 + Number(month.slice(5, 7)) - 1 + k;
  const year = Math.floor(index / 12);
  const m = index - year * 12 + 1;
  return `${String(year).padStart(4, "0")}-${String(m).padStart(2, "0")}`;
}

export interface MonthPoint {
  month: string;
  income: number;
  expense: number;
  net: number;
}

/** Income, expense and net of the viewed month and the five before it, oldest first. */
export function sixMonthSeries(
  rows: readonly TransactionRow[],
  month: string,
  currency: string,
): MonthPoint[] {
  const months = Array.from({ length: 6 }, (_, i) => shiftMonth(month, i - 5));
  return months.map((month) => {
    let income = 0;
    let expense = 0;
    for (const { details: d } of rowsOfMonth(rows, month)) {
      if (d.currency !== currency) continue;
      if (d.entryType === "Income") income = addCents(income, amountToCents(d.amount, currency));
      else if (d.entryType === "Expense") expense = addCents(expense, amountToCents(d.amount, currency));
    }
    return { month, income, expense, net: addCents(income, -expense, AMOUNT_RANGE_MESSAGE) };
  });
}

/** The bar scale of the monthly chart: the largest income or expense, at least 1. */
export function seriesScale(series: readonly MonthPoint[]): number {
  return series.reduce((max, p) => Math.max(max, p.income, p.expense), 1);
}

export interface CategoryTotal {
  key: string;
  label: string;
  total: number;
}

/** Allocations of a month, currency and entry type summed per category key, largest first. */
export function categoryTotals(
  rows: readonly TransactionRow[],
  month: string,
  currency: string,
  type: string,
): CategoryTotal[] {
  const totals = new Map<string, CategoryTotal>();
  for (const { details: d } of rowsOfMonth(rows, month)) {
    if (d.currency !== currency || d.entryType !== type) continue;
    for (const a of allocationsOf(d)) {
      const key = nameKey(a.category);
      const t = totals.get(key);
      if (t) t.total = addCents(t.total, a.cents);
      else totals.set(key, { key, label: a.category.trim(), total: a.cents });
    }
  }
  return [...totals.values()].sort((a, b) => b.total - a.total || collator.compare(a.label, b.label));
}

export interface CategoryShare extends CategoryTotal {
  /** Whole-number percentage of the sum of all totals. */
  share: number;
}

/** "Spending by category": the first six totals with their share of every category's sum. */
export function spendingShares(totals: readonly CategoryTotal[], limit = 6): CategoryShare[] {
  const sum = totals.reduce((s, t) => s + t.total, 0);
  return totals
    .slice(0, limit)
    .map((t) => ({ ...t, share: sum > 0 ? Math.round((t.total * 100) / sum) : 0 }));
}

export type ListSort = "date" | "amount" | "title";

export interface ListFilter {
  month: string;
  currency: string;
  /** "range" keeps the days from `from` to `to` (both included). */
  period: "month" | "all" | "range";
  from?: string;
  to?: string;
  /** Entry type, or empty. */
  type: string;
  /** Category key, or empty. */
  category: string;
  /** Account key (trimmed, lower-cased), or empty. */
  account: string;
  /** Tag key, or empty. */
  tag: string;
  query: string;
  sort: ListSort;
}

// Lower-cased search text per row; rows are rebuilt whenever their record changes.
const searchTextCache = new WeakMap<object, string>();

function searchText(row: TransactionRow): string {
  const cached = searchTextCache.get(row);
  if (cached !== undefined) return cached;
  const values = Object.values(row.details as MoneyDetails).filter((v): v is string => typeof v === "string");
  const text = [recordTitle(row.record), row.memo, ...values].join(" ").toLocaleLowerCase();
  searchTextCache.set(row, text);
  return text;
}

/** A query matcher: "#tag" finds rows with that tag only; other text is looked for in every field. */
export function queryMatcher(query: string): (row: TransactionRow) => boolean {
  const q = query.trim().toLocaleLowerCase();
  if (q === "") return () => true;
  if (q.startsWith("#")) {
    const tag = q.slice(1);
    return (row) => parseTags(row.details.tags).some((t) => t.toLowerCase() === tag);
  }
  return (row) => searchText(row).includes(q);
}

function byDateNewest(a: TransactionRow, b: TransactionRow): number {
  if (a.details.date !== b.details.date) return a.details.date < b.details.date ? 1 : -1;
  if (a.record.updated !== b.record.updated) return a.record.updated < b.record.updated ? 1 : -1;
  return a.record.id < b.record.id ? -1 : a.record.id > b.record.id ? 1 : 0;
}

function sorter(sort: ListSort): (a: TransactionRow, b: TransactionRow) => number {
  if (sort === "amount") {
    return (a, b) => {
      const diff =
        amountToCents(b.details.amount, b.details.currency) -
        amountToCents(a.details.amount, a.details.currency);
      if (diff !== 0) return diff;
      return a.details.date === b.details.date ? 0 : a.details.date < b.details.date ? 1 : -1;
    };
  }
  if (sort === "title") return (a, b) => collator.compare(recordTitle(a.record), recordTitle(b.record));
  return byDateNewest;
}

/**
 * `rows` in `byDateNewest` order. A list of all dates holds thousands of rows over far
 * fewer days, so the rows are grouped by day, the days sorted, and only rows sharing a
 * day compared in full: the same order as sorting with `byDateNewest` (the grouping
 * keeps input order, and both sorts are stable), at a fraction of the comparisons.
 */
export function sortByDateNewest(rows: TransactionRow[]): TransactionRow[] {
  if (rows.length < 64) return rows.sort(byDateNewest);
  const byDay = new Map<string, TransactionRow[]>();
  for (const row of rows) {
    const day = row.details.date;
    const group = byDay.get(day);
    if (group) group.push(row);
    else byDay.set(day, [row]);
  }
  const days = [...byDay.keys()].sort((a, b) => (a < b ? 1 : a > b ? -1 : 0));
  let i = 0;
  for (const day of days) {
    const group = byDay.get(day) as TransactionRow[];
    if (group.length > 1) group.sort(byDateNewest);
    for (const row of group) rows[i++] = row;
  }
  return rows;
}

/** The rows a list shows for its filter, in the filter's order. */
export function filterTransactions(rows: readonly TransactionRow[], filter: ListFilter): TransactionRow[] {
  const matches = queryMatcher(filter.query);
  const allDates = filter.period !== "month";
  const from = filter.period === "range" ? (filter.from ?? "") : "";
  const to = filter.period === "range" ? (filter.to ?? "") : "";
  // All dates by date: filter the rows kept sorted, which keeps their order.
  const presorted = allDates && filter.sort === "date";
  const source = !allDates
    ? rowsOfMonth(rows, filter.month)
    : presorted
      ? rowsSortedBy(rows, "date", sortByDateNewest)
      : rows;
  const out = source.filter((row) => {
    const d = row.details;
    if (d.currency !== filter.currency) return false;
    if (from !== "" && (d.date < from || d.date > to)) return false;
    if (filter.type && d.entryType !== filter.type) return false;
    if (filter.category && !allocationsOf(d).some((a) => nameKey(a.category) === filter.category))
      return false;
    if (filter.account && nameKey(d.account) !== filter.account) return false;
    if (filter.tag && !parseTags(d.tags).some((t) => t.toLowerCase() === filter.tag)) return false;
    return matches(row);
  });
  if (presorted) return out;
  return filter.sort === "date" ? sortByDateNewest(out) : out.sort(sorter(filter.sort));
}

/** Search over all rows in every currency and period, newest first. */
export function searchTransactions(rows: readonly TransactionRow[], query: string): TransactionRow[] {
  return sortByDateNewest(rows.filter(queryMatcher(query)));
}

/**
 * The first `limit` rows of `searchTransactions`: the rows' newest-first copy (kept per rows
 * array) is read until enough match, so a short list costs no filter and sort of every row.
 */
export function newestMatches(
  rows: readonly TransactionRow[],
  query: string,
  limit: number,
): TransactionRow[] {
  const matches = queryMatcher(query);
  const found: TransactionRow[] = [];
  if (limit <= 0) return found;
  for (const row of rowsSortedBy(rows, "date", sortByDateNewest)) {
    if (!matches(row)) continue;
    found.push(row);
    if (found.length === limit) break;
  }
  return found;
}

/** How closely a title meets a typed text: 0 it starts with it, 1 a word starts with it, 2 neither. */
export function titleRank(title: string, query: string): 0 | 1 | 2 {
  const t = title.toLocaleLowerCase();
  if (t.startsWith(query)) return 0;
  let at = t.indexOf(query, 1);
  while (at > 0) {
    if (!/[\p{L}\p{N}]/u.test(t[at - 1]!)) return 1;
    at = t.indexOf(query, at + 1);
  }
  return 2;
}

/**
 * The first `limit` matches of a typed text, the rows whose title starts with it first, then
 * those with a word starting with it, then the rest, each group newest first. A tag search
 * ("#work") has no title to rank by and stays newest first.
 */
export function rankedMatches(
  rows: readonly TransactionRow[],
  query: string,
  limit: number,
): TransactionRow[] {
  const q = query.trim().toLocaleLowerCase();
  if (q === "" || q.startsWith("#")) return newestMatches(rows, query, limit);
  if (limit <= 0) return [];
  const matches = queryMatcher(query);
  const groups: [TransactionRow[], TransactionRow[], TransactionRow[]] = [[], [], []];
  for (const row of rowsSortedBy(rows, "date", sortByDateNewest)) {
    if (!matches(row)) continue;
    const group = groups[titleRank(recordTitle(row.record), q)];
    if (group.length < limit) group.push(row);
    // Newest first within each group: once the first group is full nothing can come before it.
    if (groups[0].length === limit) break;
  }
  return [...groups[0], ...groups[1], ...groups[2]].slice(0, limit);
}

/** The part of a row a list total counts: the allocations of one category, or the full amount. */
export function filteredAmount(details: Readonly<MoneyDetails>, categoryKey?: string | null): number {
  if (!categoryKey) return amountToCents(details.amount, details.currency);
  let total = 0;
  for (const a of allocationsOf(details))
    if (nameKey(a.category) === categoryKey) total = addCents(total, a.cents);
  return total;
}

/** A list's total: the sum of `filteredAmount` over its rows. */
export function listTotal(rows: readonly TransactionRow[], categoryKey?: string | null): number {
  let total = 0;
  for (const row of rows) total = addCents(total, filteredAmount(row.details, categoryKey));
  return total;
}

/**
 * Collects distinct trimmed values, first written form kept per lower-cased key. Most
 * rows repeat a raw text already met, which one lookup skips without trimming it again.
 */
class DistinctTexts {
  private readonly metRaw = new Set<string>();
  private readonly byKey = new Map<string, string>();

  add(value: string): void {
    if (this.metRaw.has(value)) return;
    this.metRaw.add(value);
    const v = value.trim();
    if (v === "") return;
    const key = v.toLowerCase();
    if (!this.byKey.has(key)) this.byKey.set(key, v);
  }

  sorted(): string[] {
    return [...this.byKey.values()].sort(collator.compare);
  }
}

export type DistinctField = "category" | "account" | "payee" | "currency" | "entryType";

/** The distinct trimmed values of a field (categories over all allocations), first written form kept. */
export function distinctValues(rows: readonly TransactionRow[], field: DistinctField): string[] {
  const texts = new DistinctTexts();
  for (const { details: d } of rows) {
    if (field !== "category") texts.add(d[field]);
    else if (d.splits) for (const a of allocationsOf(d)) texts.add(a.category);
    else texts.add(d.category);
  }
  return texts.sorted();
}

/** The distinct parsed tags of all rows. */
export function tagList(rows: readonly TransactionRow[]): string[] {
  const texts = new DistinctTexts();
  const metTagTexts = new Set<string>();
  for (const { details: d } of rows) {
    // Rows with the same tags text add the same tags.
    if (metTagTexts.has(d.tags)) continue;
    metTagTexts.add(d.tags);
    for (const tag of parseTags(d.tags)) texts.add(tag);
  }
  return texts.sorted();
}

/** The overview's recent rows of one entry type: the four newest of the month. */
export function recentRows(
  rows: readonly TransactionRow[],
  month: string,
  currency: string,
  type: string,
  count = 4,
): TransactionRow[] {
  const f: ListFilter = {
    month,
    currency,
    period: "month",
    type,
    category: "",
    account: "",
    tag: "",
    query: "",
    sort: "date",
  };
  return filterTransactions(rows, f).slice(0, count);
}
