// Calendar-day arithmetic used by the schedules, the forecast and the CSV dates.
// Days are "YYYY-MM-DD" text computed as universal-time dates, so every day has 24 hours.

import { isRealDay } from "./calendar-day";

export { isRealDay };

const DAY_MS = 86_400_000;
const DAY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;

function dayMs(day: string): number {
  const m = DAY_RE.exec(day.slice(0, 10));
  if (!m) return Number.NaN;
  return utc(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
}

// Date.UTC maps years 0-99 to 1900-1999, so the full year is set explicitly.
function utc(year: number, month: number, day: number): number {
  const dt = new Date(0);
  dt.setUTCFullYear(year, month, day);
  return dt.getTime();
}

function dayOf(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

export function plusDays(day: string, n: number): string {
  return dayOf(dayMs(day) + n * DAY_MS);
}

/** Whole days from a to b (b minus a). */
export function daysFrom(a: string, b: string): number {
  return Math.round((dayMs(b) - dayMs(a)) / DAY_MS);
}

/** The same day of month n months later, cut to the length of the target month. */
export function plusMonths(day: string, n: number): string {
  const y = Number(day.slice(0, 4));
  const m = Number(day.slice(5, 7)) - 1;
  const d = Number(day.slice(8, 10));
  const k = m + n;
  const year = y + Math.floor(k / 12);
  const month = ((k % 12) + 12) % 12;
  const last = new Date(utc(year, month + 1, 0)).getUTCDate();
  return dayOf(utc(year, month, Math.min(d, last)));
}

/** Month difference of two days, ignoring the days of month. */
export function monthsFrom(a: string, b: string): number {
  return (Number(b.slice(0, 4)) - Number(a.slice(0, 4))) * 12 + (Number(b.slice(5, 7)) - Number(a.slice(5, 7)));
}
