// The periods a report can cover, as inclusive day ranges, and the months and
// weeks inside them. Days and months are compared as text throughout.
import { addDays, addMonths, isValidDay, parseTimestamp } from "../../dates/days";

export const PERIOD_CHOICES = [
  "this-month",
  "last-month",
  "this-year",
  "last-year",
  "last-12-months",
  "custom",
] as const;
export type PeriodChoice = (typeof PERIOD_CHOICES)[number];

export const PERIOD_LABELS: Readonly<Record<PeriodChoice, string>> = {
  "this-month": "This month",
  "last-month": "Last month",
  "this-year": "This year",
  "last-year": "Last year",
  "last-12-months": "Last 12 months",
  custom: "Custom range",
};

export const CUSTOM_RANGE_MESSAGE = "Choose a start day on or before the end day.";

/** An inclusive range of days. */
export interface ReportPeriod {
  readonly from: string;
  readonly to: string;
}

export function isPeriodChoice(value: unknown): value is PeriodChoice {
  return typeof value === "string" && (PERIOD_CHOICES as readonly string[]).includes(value);
}

/** The last day of a "YYYY-MM" month. */
export function lastDayOfMonth(month: string): string {
  return addDays(addMonths(`${month}-01`, 1), -1);
}

/**
 * The days a choice covers on a given day. A custom range must name two real days in
 * order; anything else throws the range message, so a report never shows a guess.
 */
export function reportPeriod(
  choice: PeriodChoice,
  today: string,
  custom?: { from: string; to: string },
): ReportPeriod {
  const month = today.slice(0, 7);
  const year = today.slice(0, 4);
  switch (choice) {
    case "this-month":
      return { from: `${month}-01`, to: lastDayOfMonth(month) };
    case "last-month": {
      const last = addMonths(`${month}-01`, -1).slice(0, 7);
      return { from: `${last}-01`, to: lastDayOfMonth(last) };
    }
    case "this-year":
      return { from: `${year}-01-01`, to: `${year}-12-31` };
    case "last-year": {
      const y = String(Number(year) - 1).padStart(4, "0");
      return { from: `${y}-01-01`, to: `${y}-12-31` };
    }
    case "last-12-months": {
      const first = addMonths(`${month}-01`, -11).slice(0, 7);
      return { from: `${first}-01`, to: lastDayOfMonth(month) };
    }
    case "custom": {
      const from = custom?.from ?? "";
      const to = custom?.to ?? "";
      if (!isValidDay(from) || !isValidDay(to) || from > to) throw new Error(CUSTOM_RANGE_MESSAGE);
      return { from, to };
    }
  }
}

/** Whether a day (or a timestamp's day) lies in the period. */
export function inPeriod(day: string, period: ReportPeriod): boolean {
  const d = day.slice(0, 10);
  return d >= period.from && d <= period.to;
}

/** The "YYYY-MM" months the period touches, oldest first. */
export function monthsOf(period: ReportPeriod): string[] {
  const months: string[] = [];
  const last = period.to.slice(0, 7);
  for (let m = period.from.slice(0, 7); m <= last; m = addMonths(`${m}-01`, 1).slice(0, 7)) {
    months.push(m);
  }
  return months;
}

/** A bucket of a time series: its first and last day inside the period. */
export interface PeriodBucket {
  readonly key: string;
  readonly from: string;
  readonly to: string;
}

/** Under three months a series goes by week, else by month. */
export function bucketSize(period: ReportPeriod): "week" | "month" {
  return addMonths(period.from, 3) > addDays(period.to, 1) ? "week" : "month";
}

function mondayOf(day: string): string {
  const weekday = new Date(parseTimestamp(day)).getUTCDay();
  return addDays(day, -((weekday + 6) % 7));
}

/**
 * The period cut into months, or into weeks from Monday for a short period. The first
 * and last bucket are clipped to the period, so the buckets cover it exactly once.
 */
export function periodBuckets(period: ReportPeriod, size = bucketSize(period)): PeriodBucket[] {
  if (size === "month") {
    return monthsOf(period).map((month) => ({
      key: month,
      from: month === period.from.slice(0, 7) ? period.from : `${month}-01`,
      to: month === period.to.slice(0, 7) ? period.to : lastDayOfMonth(month),
    }));
  }
  const buckets: PeriodBucket[] = [];
  for (let start = mondayOf(period.from); start <= period.to; start = addDays(start, 7)) {
    const end = addDays(start, 6);
    buckets.push({
      key: start,
      from: start < period.from ? period.from : start,
      to: end > period.to ? period.to : end,
    });
  }
  return buckets;
}

/** The index of the bucket holding a day, or -1; buckets are in order and do not overlap. */
export function bucketIndex(buckets: readonly PeriodBucket[], day: string): number {
  let lo = 0;
  let hi = buckets.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const b = buckets[mid]!;
    if (day < b.from) hi = mid - 1;
    else if (day > b.to) lo = mid + 1;
    else return mid;
  }
  return -1;
}
