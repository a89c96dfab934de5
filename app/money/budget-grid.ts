// The budget grid's figures: categories as rows, the viewed month and the two before it
// as columns, with each cell's planned, spent and remaining minor units and the
// envelope's carry-over for the viewed month. Also the plans the grid writes: one cell
// set to a new total, last month's budgets copied, and budgets from the average spending
// of the three months before. Everything is integer minor units.
import { addCents, amountToCents } from "./amounts";
import { compareLabels, type Envelope } from "./budgets";
import { shiftMonth } from "./figures";
import { rowsOfMonth } from "./row-index";
import { allocationsOf, type TransactionRow } from "./transactions";

export interface GridCell {
  month: string;
  planned: number;
  spent: number;
  /** planned − spent */
  remaining: number;
  /** The cell's budget entries, oldest first (then by id): a total's parts, in a fixed order. */
  entries: readonly TransactionRow[];
}

export interface GridRow {
  /** The category key. */
  key: string;
  label: string;
  /** One cell per month of the grid, oldest first. */
  cells: readonly GridCell[];
  /** What the envelope carries into the viewed month (zero without rollover). */
  carry: number;
  /** The viewed month's planned + carry − spent. */
  available: number;
  rollover: boolean;
}

export interface BudgetGrid {
  /** The two months before the viewed one, then the viewed month. */
  months: readonly string[];
  rows: readonly GridRow[];
}

/** The grid's columns: the viewed month and the two before it, oldest first. */
export function gridMonths(month: string): string[] {
  return [shiftMonth(month, -2), shiftMonth(month, -1), month];
}

interface Sums {
  label: string;
  planned: number;
  spent: number;
  entries: TransactionRow[];
}

/** Per category key, the budget entries and spending of one month and currency. */
function monthSums(rows: readonly TransactionRow[], month: string, currency: string): Map<string, Sums> {
  const sums = new Map<string, Sums>();
  for (const row of rowsOfMonth(rows, month)) {
    const d = row.details;
    if (d.currency !== currency || (d.entryType !== "Budget" && d.entryType !== "Expense")) continue;
    for (const allocation of allocationsOf(d)) {
      let s = sums.get(allocation.key);
      if (!s) {
        s = { label: allocation.category.trim(), planned: 0, spent: 0, entries: [] };
        sums.set(allocation.key, s);
      }
      if (d.entryType === "Budget") {
        s.planned = addCents(s.planned, allocation.cents);
        s.entries.push(row);
      } else s.spent = addCents(s.spent, allocation.cents);
    }
  }
  for (const s of sums.values()) s.entries.sort(entryOrder);
  return sums;
}

function entryOrder(a: TransactionRow, b: TransactionRow): number {
  const byDate = a.details.date < b.details.date ? -1 : a.details.date > b.details.date ? 1 : 0;
  return byDate || (a.record.id < b.record.id ? -1 : a.record.id > b.record.id ? 1 : 0);
}

/**
 * The grid of a month and currency: every category with a budget or spending in one of
 * its three months, or with an envelope in the viewed month (a carry or rollover), by label.
 * `viewedEnvelopes` are `budgetEnvelopes` of the same rows, month and currency (the view
 * has them already; they are a pass over every row).
 */
export function budgetGrid(
  rows: readonly TransactionRow[],
  viewedEnvelopes: readonly Envelope[],
  month: string,
  currency: string,
): BudgetGrid {
  const months = gridMonths(month);
  const perMonth = months.map((m) => monthSums(rows, m, currency));
  const envelopes = new Map(viewedEnvelopes.map((e) => [e.category, e]));
  const labels = new Map<string, string>();
  // The viewed month's own label first, then earlier months', then the envelope's.
  for (const sums of [...perMonth].reverse()) {
    for (const [key, s] of sums) if (!labels.has(key)) labels.set(key, s.label);
  }
  for (const [key, envelope] of envelopes) if (!labels.has(key)) labels.set(key, envelope.label);

  const gridRows: GridRow[] = [];
  for (const [key, label] of labels) {
    const cells = months.map((m, i): GridCell => {
      const s = perMonth[i]!.get(key);
      const planned = s?.planned ?? 0;
      const spent = s?.spent ?? 0;
      return { month: m, planned, spent, remaining: planned - spent, entries: s?.entries ?? [] };
    });
    const envelope = envelopes.get(key);
    const current = cells[2]!;
    const carry = envelope?.carry ?? 0;
    gridRows.push({
      key,
      label,
      cells,
      carry,
      available: addCents(current.planned + carry, -current.spent),
      rollover: envelope?.rollover ?? false,
    });
  }
  gridRows.sort((a, b) => compareLabels(a.label, b.label));
  return { months, rows: gridRows };
}

/** One change to a cell's budget entries. */
export type CellStep<E> =
  { kind: "create"; cents: number } | { kind: "set"; entry: E; cents: number } | { kind: "delete"; entry: E };

/**
 * How a cell's entries reach a new total. An empty cell gets one new entry; a raise goes
 * onto the newest entry; a cut comes off the newest entries first, and an entry cut to
 * nothing is deleted, as are all of them when the total becomes zero. Entries the change
 * does not need stay as they are.
 */
export function cellEditSteps<E>(
  entries: readonly E[],
  centsOf: (entry: E) => number,
  target: number,
): CellStep<E>[] {
  let total = 0;
  for (const entry of entries) total = addCents(total, centsOf(entry));
  if (target === total) return [];
  if (entries.length === 0) return [{ kind: "create", cents: target }];
  if (target === 0) return entries.map((entry) => ({ kind: "delete", entry }));
  const newest = entries[entries.length - 1]!;
  if (target > total)
    return [{ kind: "set", entry: newest, cents: addCents(centsOf(newest), target - total) }];
  const steps: CellStep<E>[] = [];
  let cut = total - target;
  for (let i = entries.length - 1; i >= 0 && cut > 0; i--) {
    const entry = entries[i]!;
    const cents = centsOf(entry);
    if (cents <= cut) {
      steps.push({ kind: "delete", entry });
      cut -= cents;
    } else {
      steps.push({ kind: "set", entry, cents: cents - cut });
      cut = 0;
    }
  }
  return steps;
}

/** A category's planned total in the viewed month, and what a fill makes it. */
export interface FillChange {
  key: string;
  label: string;
  /** Planned now. */
  from: number;
  /** Planned after the fill. */
  to: number;
}

function changesTo(
  rows: readonly TransactionRow[],
  month: string,
  currency: string,
  targets: ReadonlyMap<string, { label: string; cents: number }>,
): FillChange[] {
  const current = monthSums(rows, month, currency);
  const changes: FillChange[] = [];
  for (const [key, { label, cents }] of targets) {
    const from = current.get(key)?.planned ?? 0;
    if (from !== cents) changes.push({ key, label: current.get(key)?.label ?? label, from, to: cents });
  }
  changes.sort((a, b) => compareLabels(a.label, b.label));
  return changes;
}

/**
 * "Copy last month's budgets": every category budgeted in the month before gets that
 * planned total in the viewed month. Categories planned only in the viewed month keep
 * their plan; categories that already match are left out.
 */
export function copyLastMonthChanges(
  rows: readonly TransactionRow[],
  month: string,
  currency: string,
): FillChange[] {
  const targets = new Map<string, { label: string; cents: number }>();
  for (const [key, s] of monthSums(rows, shiftMonth(month, -1), currency)) {
    if (s.entries.length > 0 && s.planned > 0) targets.set(key, { label: s.label, cents: s.planned });
  }
  return changesTo(rows, month, currency, targets);
}

/**
 * A third of a sum of minor units, to the nearest unit. A third is never exactly a half,
 * so no tie needs a rule; the sums here are never negative.
 */
export function thirdOf(sum: number): number {
  // Division in floating point can land on the next integer for sums above 2^52.
  const big = BigInt(sum);
  const whole = big / 3n;
  return Number(big - whole * 3n === 2n ? whole + 1n : whole);
}

/**
 * "Budget from the 3-month average": each category's spending over the three months
 * before the viewed one, divided by three (a month without spending counts as zero),
 * becomes its planned total. An average that comes to zero sets nothing.
 */
export function averageSpendingChanges(
  rows: readonly TransactionRow[],
  month: string,
  currency: string,
): FillChange[] {
  const spent = new Map<string, { label: string; cents: number }>();
  for (const m of [shiftMonth(month, -3), shiftMonth(month, -2), shiftMonth(month, -1)]) {
    for (const [key, s] of monthSums(rows, m, currency)) {
      const sum = spent.get(key);
      if (sum) sum.cents = addCents(sum.cents, s.spent);
      else spent.set(key, { label: s.label, cents: s.spent });
    }
  }
  const targets = new Map<string, { label: string; cents: number }>();
  for (const [key, { label, cents }] of spent) {
    const average = thirdOf(cents);
    if (average > 0) targets.set(key, { label, cents: average });
  }
  return changesTo(rows, month, currency, targets);
}

/** The minor units of a budget entry (its whole amount: budget entries have no splits). */
export function entryCents(row: TransactionRow): number {
  return amountToCents(row.details.amount, row.details.currency);
}

/** The budget entries of one category key, month and currency, oldest first. */
export function cellEntries(
  rows: readonly TransactionRow[],
  month: string,
  currency: string,
  key: string,
): readonly TransactionRow[] {
  return monthSums(rows, month, currency).get(key)?.entries ?? [];
}
