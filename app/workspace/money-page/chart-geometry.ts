// The overview's charts as plain numbers: the SVG components only draw them.
import type { CategoryTotal, MonthPoint } from "../../money/figures";
import { seriesScale, spendingShares } from "../../money/figures";
import { getDisplayLocale } from "../../money/amounts";

export const CHART_WIDTH = 540;
export const CHART_HEIGHT = 190;
export const BASE_Y = 160;
export const GRID_YS = [25, 92.5] as const;
export const LINE_X1 = 16;
export const LINE_X2 = 524;
export const BAR_WIDTH = 22;
export const BAR_RADIUS = 3;
const BAR_SPAN = 135;

export interface Bar {
  x: number;
  y: number;
  width: number;
  height: number;
  cents: number;
}

export interface MonthBars {
  month: string;
  income: Bar;
  expense: Bar;
}

export interface MoneyChartGeometry {
  months: MonthBars[];
  /** The largest income or expense of the six months (0 when all are zero). */
  largest: number;
  empty: boolean;
}

function bar(x: number, cents: number, scale: number): Bar {
  const height = (cents / scale) * BAR_SPAN;
  return { x, y: BASE_Y - height, width: BAR_WIDTH, height, cents };
}

/** "Money in & out": income at 30 + 85·n, expenses at 56 + 85·n, heights against the largest value. */
export function moneyChartGeometry(series: readonly MonthPoint[]): MoneyChartGeometry {
  const scale = seriesScale(series);
  const empty = series.every((p) => p.income === 0 && p.expense === 0);
  return {
    months: series.map((p, n) => ({
      month: p.month,
      income: bar(30 + 85 * n, p.income, scale),
      expense: bar(56 + 85 * n, p.expense, scale),
    })),
    largest: empty ? 0 : scale,
    empty,
  };
}

export interface CategoryBar {
  key: string;
  label: string;
  total: number;
  /** Fill width in percent of the sum of every category (not rounded). */
  widthPercent: number;
  opacity: number;
  /** Whole-number share shown as "{n}% of spending". */
  share: number;
}

export interface CategoryChart {
  bars: CategoryBar[];
  /** More than six categories: the note about the six largest is shown. */
  truncated: boolean;
  sum: number;
}

/** "Spending by category": the six largest, each measured against every category's sum. */
export function categoryChart(totals: readonly CategoryTotal[]): CategoryChart {
  const sum = totals.reduce((s, t) => s + t.total, 0);
  if (sum <= 0) return { bars: [], truncated: false, sum: 0 };
  const bars = spendingShares(totals).map((t, i) => ({
    key: t.key,
    label: t.label,
    total: t.total,
    widthPercent: (t.total / sum) * 100,
    opacity: 1 - 0.1 * i,
    share: t.share,
  }));
  return { bars, truncated: totals.length > 6, sum };
}

function monthDate(month: string): Date {
  // Noon UTC on day 1, so no zone moves the month.
  return new Date(Date.UTC(Number(month.slice(0, 4)), Number(month.slice(5, 7)) - 1, 1, 12));
}

// Building a date format costs far more than using one, and each view shows several month names.
const monthFormats = new Map<string, Intl.DateTimeFormat>();

function monthFormat(kind: "long" | "short", locale: string | undefined): Intl.DateTimeFormat {
  const key = `${kind}|${locale ?? ""}`;
  let format = monthFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(
      locale,
      kind === "long"
        ? { month: "long", year: "numeric", timeZone: "UTC" }
        : { month: "short", timeZone: "UTC" },
    );
    monthFormats.set(key, format);
  }
  return format;
}

/** "October 2026" in the locale. */
export function longMonthName(month: string, locale: string | undefined = getDisplayLocale()): string {
  return monthFormat("long", locale).format(monthDate(month));
}

/** "Oct" in the locale. */
export function shortMonthName(month: string, locale: string | undefined = getDisplayLocale()): string {
  return monthFormat("short", locale).format(monthDate(month));
}
