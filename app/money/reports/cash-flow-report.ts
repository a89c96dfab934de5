// Income, spending and net over a period, by month (or by week for a short period),
// with the average month.
import { addCents, amountToCents } from "../amounts";
import type { TransactionRow } from "../transactions";
import { bucketIndex, bucketSize, monthsOf, periodBuckets, type ReportPeriod } from "./report-period";
import { averageCents, reportRows, type ReportFilter } from "./report-rows";

export interface CashFlowPoint {
  /** "YYYY-MM", or the Monday "YYYY-MM-DD" a week starts on. */
  readonly key: string;
  readonly from: string;
  readonly to: string;
  readonly income: number;
  readonly expense: number;
  readonly net: number;
}

export interface CashFlowReport {
  readonly size: "week" | "month";
  readonly points: readonly CashFlowPoint[];
  readonly income: number;
  readonly expense: number;
  readonly net: number;
  /** Per month of the period (whole or partial months counted once), rounded half away from zero. */
  readonly averageIncome: number;
  readonly averageExpense: number;
  readonly averageNet: number;
}

export function cashFlowReport(
  rows: readonly TransactionRow[],
  period: ReportPeriod,
  filter: ReportFilter,
): CashFlowReport {
  const size = bucketSize(period);
  const buckets = periodBuckets(period, size);
  const sums = buckets.map(() => ({ income: 0, expense: 0 }));
  let income = 0;
  let expense = 0;
  for (const { details: d } of reportRows(rows, period, filter)) {
    if (d.entryType !== "Income" && d.entryType !== "Expense") continue;
    const s = sums[bucketIndex(buckets, d.date.slice(0, 10))];
    if (!s) continue;
    const exact = amountToCents(d.amount, d.currency);
    if (d.entryType === "Income") {
      s.income = addCents(s.income, exact);
      income = addCents(income, exact);
    } else {
      s.expense = addCents(s.expense, exact);
      expense = addCents(expense, exact);
    }
  }
  const points = buckets.map((b, i) => {
    const s = sums[i]!;
    return {
      key: b.key,
      from: b.from,
      to: b.to,
      income: s.income,
      expense: s.expense,
      net: s.income - s.expense,
    };
  });
  const months = monthsOf(period).length;
  return {
    size,
    points,
    income,
    expense,
    net: income - expense,
    averageIncome: averageCents(income, months),
    averageExpense: averageCents(expense, months),
    averageNet: averageCents(income - expense, months),
  };
}
