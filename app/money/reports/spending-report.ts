// Spending by category over a period: each category's allocations summed, with
// its share of all spending, largest first.
import { addCents } from "../amounts";
import { compareLabels } from "../budgets";
import { allocationsOf } from "../transactions";
import type { TransactionRow } from "../transactions";
import type { ReportPeriod } from "./report-period";
import { reportRows, type ReportFilter } from "./report-rows";

export interface CategorySpending {
  readonly key: string;
  readonly label: string;
  readonly total: number;
  /** Share of the period's spending in tenths of a percent (0 to 1000), rounded. */
  readonly permille: number;
}

export interface SpendingReport {
  readonly total: number;
  readonly categories: readonly CategorySpending[];
}

export function spendingByCategory(
  rows: readonly TransactionRow[],
  period: ReportPeriod,
  filter: ReportFilter,
): SpendingReport {
  const sums = new Map<string, { label: string; total: number }>();
  let total = 0;
  for (const { details: d } of reportRows(rows, period, filter)) {
    if (d.entryType !== "Expense") continue;
    for (const a of allocationsOf(d)) {
      const s = sums.get(a.key);
      if (s) s.total = addCents(s.total, a.cents);
      else sums.set(a.key, { label: a.category.trim(), total: a.cents });
      total = addCents(total, a.cents);
    }
  }
  const categories = [...sums.entries()]
    .map(([key, s]) => ({
      key,
      label: s.label,
      total: s.total,
      permille: total > 0 ? Math.round((s.total * 1000) / total) : 0,
    }))
    .sort((a, b) => b.total - a.total || compareLabels(a.label, b.label));
  return { total, categories };
}

/** "12.5%" from tenths of a percent. */
export function shareText(permille: number): string {
  return `${Math.floor(permille / 10)}.${permille % 10}%`;
}
