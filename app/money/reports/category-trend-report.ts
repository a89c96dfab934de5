// One or several categories' spending month by month over a period.
import { addCents } from "../amounts";
import { nameKey } from "../categories";
import { allocationsOf } from "../transactions";
import type { TransactionRow } from "../transactions";
import { monthsOf, type ReportPeriod } from "./report-period";
import { reportRows, type ReportFilter } from "./report-rows";

export interface CategoryTrendLine {
  readonly key: string;
  readonly label: string;
  /** Cents per month, in the order of `months`. */
  readonly values: readonly number[];
  readonly total: number;
}

export interface CategoryTrendReport {
  readonly months: readonly string[];
  readonly lines: readonly CategoryTrendLine[];
}

/** The chosen categories (by key, in the order given) with their expense allocations per month. */
export function categoryTrend(
  rows: readonly TransactionRow[],
  period: ReportPeriod,
  filter: ReportFilter,
  categories: readonly string[],
): CategoryTrendReport {
  const months = monthsOf(period);
  const monthIndex = new Map(months.map((m, i) => [m, i]));
  const keys = [...new Set(categories.map(nameKey))].filter((k) => k !== "");
  const lines = new Map(keys.map((key) => [key, { label: "", values: months.map(() => 0) }]));
  for (const { details: d } of reportRows(rows, period, filter)) {
    if (d.entryType !== "Expense") continue;
    const i = monthIndex.get(d.date.slice(0, 7));
    if (i === undefined) continue;
    for (const a of allocationsOf(d)) {
      const line = lines.get(a.key);
      if (!line) continue;
      if (line.label === "") line.label = a.category.trim();
      line.values[i] = addCents(line.values[i]!, a.cents);
    }
  }
  return {
    months,
    lines: keys.map((key) => {
      const line = lines.get(key)!;
      return {
        key,
        label: line.label || key,
        values: line.values,
        total: line.values.reduce((s, v) => addCents(s, v), 0),
      };
    }),
  };
}
