// Budget against actual: per month of a period and per category, what was planned,
// what was spent, what was carried in and what remains.
import { budgetEnvelopes, compareLabels, type Envelope } from "../budgets";
import type { FinanceRow } from "../accounts";
import type { TransactionRow } from "../transactions";
import { monthsOf, type ReportPeriod } from "./report-period";

export interface BudgetCell {
  readonly planned: number;
  readonly spent: number;
  readonly carry: number;
  /** planned + carry − spent */
  readonly remaining: number;
  /** Whether the month has a plan for the category: a budget, money carried in, or rollover on. */
  readonly budgeted: boolean;
  /** A plan that was overspent. */
  readonly over: boolean;
}

export interface BudgetReportLine {
  readonly key: string;
  readonly label: string;
  /** One cell per month of the period; null when the category has no envelope that month. */
  readonly cells: readonly (BudgetCell | null)[];
}

export interface BudgetReport {
  readonly months: readonly string[];
  readonly lines: readonly BudgetReportLine[];
}

function cellOf(e: Envelope): BudgetCell {
  const budgeted = e.assigned !== 0 || e.carry !== 0 || e.rollover;
  return {
    planned: e.assigned,
    spent: e.spent,
    carry: e.carry,
    remaining: e.available,
    budgeted,
    over: budgeted && e.available < 0,
  };
}

/** The month's envelopes of each month in the period, as the budgets view shows them. */
export function budgetReport(
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
  period: ReportPeriod,
  currency: string,
): BudgetReport {
  const months = monthsOf(period);
  // The envelopes read only budget entries and expenses of the currency up to the viewed
  // month, in row order; keeping just those (order kept) gives each month the same result.
  const last = months.at(-1) ?? "";
  const relevant = rows.filter(
    ({ details: d }) =>
      d.currency === currency &&
      (d.entryType === "Budget" || d.entryType === "Expense") &&
      d.date.slice(0, 7) <= last,
  );
  const lines = new Map<string, { label: string; cells: (BudgetCell | null)[] }>();
  months.forEach((month, i) => {
    for (const e of budgetEnvelopes(relevant, finance, month, currency)) {
      let line = lines.get(e.category);
      if (!line) {
        line = { label: e.label, cells: months.map(() => null) };
        lines.set(e.category, line);
      }
      line.label = e.label;
      line.cells[i] = cellOf(e);
    }
  });
  const sorted = [...lines.entries()].map(([key, l]) => ({ key, label: l.label, cells: l.cells }));
  sorted.sort((a, b) => compareLabels(a.label, b.label));
  return { months, lines: sorted };
}
