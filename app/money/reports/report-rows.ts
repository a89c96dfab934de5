// The rows a report reads: the transaction rows of one currency inside a period,
// optionally of one account and one tag, with the same name keys the lists use.
import { nameKey } from "../categories";
import { parseTags } from "../money-details";
import type { TransactionRow } from "../transactions";
import { inPeriod, type ReportPeriod } from "./report-period";

export interface ReportFilter {
  readonly currency: string;
  /** Account key (trimmed, lower-cased), or empty for every account. */
  readonly account?: string;
  /** Tag key (lower-cased), or empty for every tag. */
  readonly tag?: string;
}

function hasTag(tags: string, key: string): boolean {
  return parseTags(tags).some((t) => t.toLowerCase() === key);
}

/** The rows of the filter's currency, account and tag dated inside the period. */
export function reportRows(
  rows: readonly TransactionRow[],
  period: ReportPeriod,
  filter: ReportFilter,
): TransactionRow[] {
  const account = filter.account ?? "";
  const tag = filter.tag ?? "";
  return rows.filter(({ details: d }) => {
    if (d.currency !== filter.currency || !inPeriod(d.date, period)) return false;
    if (account !== "" && nameKey(d.account) !== account) return false;
    return tag === "" || hasTag(d.tags, tag);
  });
}

/** Half away from zero, in integers: the average of a sum over a count. */
export function averageCents(sum: number, count: number): number {
  if (count <= 0) return 0;
  const q = Math.floor(Math.abs(sum) / count);
  const r = Math.abs(sum) - q * count;
  const rounded = r * 2 >= count ? q + 1 : q;
  return sum < 0 ? -rounded : rounded;
}
