// Account balances at each month-end of a period, per currency, and their combined
// value in one display currency where manual rates exist.
import { BALANCE_RANGE_MESSAGE, addCents, amountToCents, balanceToCents, convertCents } from "../amounts";
import { accountRows, type AccountRow, type FinanceRow } from "../accounts";
import { nameKey } from "../categories";
import type { RateData } from "../finance-records";
import type { TransactionRow } from "../transactions";
import { lastDayOfMonth, monthsOf, type ReportPeriod } from "./report-period";

export interface AccountSeries {
  readonly id: string;
  readonly name: string;
  readonly currency: string;
  readonly values: readonly number[];
}

export interface CurrencySeries {
  readonly currency: string;
  readonly values: readonly number[];
}

export interface NetWorthReport {
  readonly months: readonly string[];
  /** The day each month's balances are taken: its last day, or today or the period's end when earlier. */
  readonly days: readonly string[];
  readonly accounts: readonly AccountSeries[];
  /** Sums of the shown accounts per currency, in the order the currencies first appear. */
  readonly totals: readonly CurrencySeries[];
  /** Every shown account valued in the display currency; null where a rate is missing. */
  readonly combined: { readonly currency: string; readonly values: readonly (number | null)[] } | null;
  /** The currencies without a rate into the display currency, when any. */
  readonly missingRates: readonly string[];
}

interface Change {
  readonly day: string;
  readonly cents: number;
}

/** Every dated change of one account from its opening day on, oldest first. */
function accountChanges(
  account: AccountRow,
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
): Change[] {
  const { data, record } = account;
  const key = nameKey(data.name);
  const changes: Change[] = [];
  for (const { details: d } of rows) {
    if (d.date < data.date || d.entryType === "Budget" || d.currency !== data.currency) continue;
    if (nameKey(d.account) !== key) continue;
    const cents = amountToCents(d.amount, data.currency);
    changes.push({ day: d.date, cents: d.entryType === "Income" ? cents : -cents });
  }
  for (const { data: f } of finance) {
    if (f.kind === "transfer") {
      if (f.date < data.date) continue;
      if (f.to === record.id) changes.push({ day: f.date, cents: amountToCents(f.received, data.currency) });
      if (f.from === record.id) changes.push({ day: f.date, cents: -amountToCents(f.sent, data.currency) });
    } else if (f.kind === "reconciliation" && f.account === record.id && f.date >= data.date) {
      changes.push({ day: f.date, cents: balanceToCents(f.adjustment, data.currency) });
    }
  }
  return changes.sort((a, b) => (a.day < b.day ? -1 : a.day > b.day ? 1 : 0));
}

/** The account's balance through each day (ascending), as the account balance rule gives it. */
function balancesThrough(account: AccountRow, changes: readonly Change[], days: readonly string[]): number[] {
  let total = balanceToCents(account.data.opening, account.data.currency);
  let next = 0;
  return days.map((day) => {
    if (day < account.data.date) return 0;
    while (next < changes.length && changes[next]!.day <= day) {
      total = addCents(total, changes[next]!.cents, BALANCE_RANGE_MESSAGE);
      next += 1;
    }
    return total;
  });
}

export function netWorthReport(
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
  period: ReportPeriod,
  today: string,
  options: { hidden?: ReadonlySet<string>; display?: string } = {},
): NetWorthReport {
  const months = monthsOf(period);
  const limit = period.to < today ? period.to : today;
  const days = months.map((m) => {
    const last = lastDayOfMonth(m);
    return last < limit ? last : limit;
  });
  const hidden = options.hidden ?? new Set<string>();
  const shown = accountRows(finance).filter((a) => !hidden.has(a.record.id));
  const accounts = shown.map((account) => ({
    id: account.record.id,
    name: account.data.name,
    currency: account.data.currency,
    values: balancesThrough(account, accountChanges(account, rows, finance), days),
  }));
  const byCurrency = new Map<string, number[]>();
  for (const a of accounts) {
    const sums = byCurrency.get(a.currency) ?? days.map(() => 0);
    a.values.forEach((v, i) => (sums[i] = addCents(sums[i]!, v, BALANCE_RANGE_MESSAGE)));
    byCurrency.set(a.currency, sums);
  }
  const totals = [...byCurrency.entries()].map(([currency, values]) => ({ currency, values }));
  const display = options.display;
  if (!display || accounts.length === 0)
    return { months, days, accounts, totals, combined: null, missingRates: [] };
  const rates = new Map<string, RateData>();
  for (const { data } of finance) if (data.kind === "rate" && data.to === display) rates.set(data.from, data);
  const missingRates = [...byCurrency.keys()].filter((c) => c !== display && !rates.has(c));
  const values = days.map((_, i) => {
    if (missingRates.length > 0) return null;
    let sum = 0;
    try {
      // Each account is rounded to cents on its own, as the combined valuation does.
      for (const a of accounts) {
        const v = a.values[i]!;
        sum = addCents(
          sum,
          a.currency === display ? v : convertCents(v, rates.get(a.currency)!.rate, a.currency, display),
        );
      }
    } catch {
      return null;
    }
    return sum;
  });
  return { months, days, accounts, totals, combined: { currency: display, values }, missingRates };
}
