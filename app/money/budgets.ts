// Monthly budget figures and category envelopes with optional rollover. Budgets
// are plain "Budget" transactions; everything here is computed on demand.
import { addCents, amountToCents } from "./amounts";
import { nameKey } from "./categories";
import { inMonth } from "../dates/days";
import { accountBalance, accountRows } from "./accounts";
import type { FinanceRow } from "./accounts";
import type { RolloverData } from "./finance-records";
import type { MoneyDetails } from "./money-details";
import { memoPerRows, rowsOfMonth } from "./row-index";
import { allocationsOf } from "./transactions";
import type { TransactionRow } from "./transactions";

export interface CategorySums {
  spent: number;
  budget: number;
}

export interface MonthTotals {
  income: number;
  expense: number;
  budget: number;
  /** income − expense */
  balance: number;
  /** Per category key, in the order the keys were first met. */
  categories: Map<string, CategorySums>;
}

let collator: Intl.Collator | undefined;

/** Locale order of labels in the user's default locale. */
export function compareLabels(a: string, b: string): number {
  collator ??= new Intl.Collator();
  return collator.compare(a, b);
}

/** Income, expense and budget sums of one month and currency, with per-category sums. */
export function monthTotals(
  list: Iterable<Readonly<MoneyDetails>>,
  month: string,
  currency: string,
): MonthTotals {
  let income = 0;
  let expense = 0;
  let budget = 0;
  const categories = new Map<string, CategorySums>();
  for (const d of list) {
    if (d.currency !== currency || !inMonth(d.date, month)) continue;
    const cents = amountToCents(d.amount, currency);
    if (d.entryType === "Income") income = addCents(income, cents);
    else if (d.entryType === "Expense") expense = addCents(expense, cents);
    else budget = addCents(budget, cents);
    for (const allocation of allocationsOf(d)) {
      const key = allocation.key;
      let sums = categories.get(key);
      if (!sums) {
        sums = { spent: 0, budget: 0 };
        categories.set(key, sums);
      }
      if (d.entryType === "Expense") sums.spent = addCents(sums.spent, allocation.cents);
      else if (d.entryType === "Budget") sums.budget = addCents(sums.budget, allocation.cents);
    }
  }
  return { income, expense, budget, balance: income - expense, categories };
}

export interface BudgetLine {
  key: string;
  label: string;
  spent: number;
  budget: number;
  hasBudget: boolean;
  /** budget − spent */
  remaining: number;
}

export interface BudgetSummary extends MonthTotals {
  lines: BudgetLine[];
  /** Spending of the month in categories without any budget entry. */
  unbudgeted: number;
}

/** Month totals plus the categories with spending or a budget, for the budgets view. */
export function budgetSummary(
  rows: readonly TransactionRow[],
  month: string,
  currency: string,
): BudgetSummary {
  const ofMonth = rowsOfMonth(rows, month);
  const totals = monthTotals(
    ofMonth.map((row) => row.details),
    month,
    currency,
  );
  const budgeted = new Set<string>();
  for (const { details: d } of ofMonth) {
    if (d.entryType === "Budget" && d.currency === currency) budgeted.add(nameKey(d.category));
  }
  const labels = categoryLabels(rows);
  const lines: BudgetLine[] = [];
  let unbudgeted = 0;
  for (const [key, sums] of totals.categories) {
    const hasBudget = budgeted.has(key);
    if (sums.spent === 0 && !hasBudget) continue;
    lines.push({
      key,
      label: labels.get(key) ?? key,
      spent: sums.spent,
      budget: sums.budget,
      hasBudget,
      remaining: sums.budget - sums.spent,
    });
    if (!hasBudget) unbudgeted = addCents(unbudgeted, sums.spent);
  }
  lines.sort((a, b) => b.spent - a.spent || compareLabels(a.label, b.label));
  return { ...totals, lines, unbudgeted };
}

/** Each category key's label: the first written form met anywhere in the rows. */
function categoryLabels(rows: readonly TransactionRow[]): ReadonlyMap<string, string> {
  return memoPerRows(rows, "category-labels", () => {
    const labels = new Map<string, string>();
    for (const { details: d } of rows) {
      // A row without splits has its own category as its one allocation: its key is read
      // straight from it, without building the allocations (amounts included) of every row.
      if (d.splits === undefined || d.splits === "") {
        const key = nameKey(d.category);
        if (!labels.has(key)) labels.set(key, d.category.trim());
        continue;
      }
      for (const allocation of allocationsOf(d)) {
        if (!labels.has(allocation.key)) labels.set(allocation.key, allocation.category.trim());
      }
    }
    return labels;
  });
}

export interface Envelope {
  /** The category key. */
  category: string;
  label: string;
  assigned: number;
  spent: number;
  carry: number;
  /** assigned + carry − spent */
  available: number;
  /** Whether an enabled rollover policy exists. */
  rollover: boolean;
  /** The policy's start month, or the viewed month without a policy. */
  start: string;
  /** The policy record, when there is one (enabled or not). */
  policy: FinanceRow<RolloverData> | null;
}

interface EnvelopeSums {
  label: string;
  assigned: number;
  spent: number;
  carry: number;
}

/**
 * One envelope per category with budget or spending up to the viewed month.
 * With an enabled policy, every month from its start up to the month before the
 * viewed one carries its budget minus its spending into the viewed month.
 */
export function budgetEnvelopes(
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
  month: string,
  currency: string,
): Envelope[] {
  const policies = new Map<string, FinanceRow<RolloverData>>();
  for (const row of finance) {
    if (row.data.kind !== "rollover" || row.data.currency !== currency) continue;
    const key = nameKey(row.data.category);
    if (!policies.has(key)) policies.set(key, row as FinanceRow<RolloverData>);
  }
  const sums = new Map<string, EnvelopeSums>();
  for (const { details: d } of rows) {
    if (d.currency !== currency || (d.entryType !== "Budget" && d.entryType !== "Expense")) continue;
    const entryMonth = d.date.slice(0, 7);
    // Allocations after the viewed month neither create an envelope nor carry.
    if (entryMonth > month) continue;
    const isBudget = d.entryType === "Budget";
    for (const allocation of allocationsOf(d)) {
      const key = allocation.key;
      let s = sums.get(key);
      if (!s) {
        s = { label: "", assigned: 0, spent: 0, carry: 0 };
        sums.set(key, s);
      }
      s.label = allocation.category.trim();
      if (inMonth(d.date, month)) {
        if (isBudget) s.assigned = addCents(s.assigned, allocation.cents);
        else s.spent = addCents(s.spent, allocation.cents);
        continue;
      }
      const policy = policies.get(key)?.data;
      if (policy?.enabled && entryMonth >= policy.start && entryMonth < month) {
        s.carry = addCents(s.carry, isBudget ? allocation.cents : -allocation.cents);
      }
    }
  }
  const envelopes: Envelope[] = [];
  for (const [key, s] of sums) {
    const policy = policies.get(key) ?? null;
    const rollover = policy?.data.enabled === true;
    if (s.assigned === 0 && s.spent === 0 && s.carry === 0 && !rollover) continue;
    envelopes.push({
      category: key,
      label: s.label,
      assigned: s.assigned,
      spent: s.spent,
      carry: s.carry,
      available: addCents(s.assigned + s.carry, -s.spent),
      rollover,
      start: policy?.data.start ?? month,
      policy,
    });
  }
  envelopes.sort((a, b) => compareLabels(a.label, b.label));
  return envelopes;
}

export interface EnvelopeFunding {
  /** Sum of the balances of the view currency's accounts. */
  funds: number;
  /** Sum of the positive available amounts of the envelopes. */
  reserved: number;
  /** funds − reserved: unallocated when zero or more, overallocated below zero. */
  unallocated: number;
}

/**
 * Envelopes against the money held: the accounts of the currency as of today in
 * the current month, else as of "YYYY-MM-31" (a text day after every real day of
 * the month). Null without accounts in that currency.
 */
export function envelopeFunding(
  envelopes: readonly Envelope[],
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
  month: string,
  currency: string,
  today: string,
): EnvelopeFunding | null {
  const accounts = accountRows(finance, currency);
  if (accounts.length === 0) return null;
  const asOf = inMonth(today, month) ? today.slice(0, 10) : `${month}-31`;
  let funds = 0;
  for (const account of accounts) {
    funds = addCents(funds, accountBalance(account.data, account.record.id, rows, finance, asOf));
  }
  let reserved = 0;
  for (const envelope of envelopes) {
    if (envelope.available > 0) reserved = addCents(reserved, envelope.available);
  }
  return { funds, reserved, unallocated: addCents(funds, -reserved) };
}

/**
 * The policy data to save when rollover is switched on or off for an envelope, or
 * its start month changed (then with `enabled` true). It overwrites `envelope.policy`
 * when there is one; otherwise a new record is created.
 */
export function rolloverPolicyData(
  envelope: Envelope,
  currency: RolloverData["currency"],
  enabled: boolean,
  start: string = envelope.start,
): RolloverData {
  return { kind: "rollover", category: envelope.label, currency, start, enabled };
}
