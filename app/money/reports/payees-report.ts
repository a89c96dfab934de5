// The payees money went to in a period, by spending, largest first.
import { addCents, amountToCents } from "../amounts";
import { compareLabels } from "../budgets";
import { nameKey } from "../categories";
import type { TransactionRow } from "../transactions";
import type { ReportPeriod } from "./report-period";
import { reportRows, type ReportFilter } from "./report-rows";

export interface PayeeSpending {
  readonly key: string;
  readonly label: string;
  readonly total: number;
  readonly count: number;
}

export const NO_PAYEE_LABEL = "No payee";

/** Expenses per payee (trimmed, case-insensitive; the first written form shown), at most `limit`. */
export function topPayees(
  rows: readonly TransactionRow[],
  period: ReportPeriod,
  filter: ReportFilter,
  limit = 20,
): PayeeSpending[] {
  const sums = new Map<string, { label: string; total: number; count: number }>();
  for (const { details: d } of reportRows(rows, period, filter)) {
    if (d.entryType !== "Expense") continue;
    const key = nameKey(d.payee);
    const s = sums.get(key);
    const cents = amountToCents(d.amount, d.currency);
    if (s) {
      s.total = addCents(s.total, cents);
      s.count += 1;
    } else sums.set(key, { label: key === "" ? NO_PAYEE_LABEL : d.payee.trim(), total: cents, count: 1 });
  }
  return [...sums.entries()]
    .map(([key, s]) => ({ key, ...s }))
    .sort((a, b) => b.total - a.total || compareLabels(a.label, b.label))
    .slice(0, limit);
}
