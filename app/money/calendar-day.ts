// Day and month text checks used by the money validators. Days compare as text;
// "real" means the day exists in the calendar (no 29 February outside leap years).

const DAY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;
const MONTH_RE = /^\d{4}-(0[1-9]|1[0-2])$/;

function daysInMonth(year: number, month: number): number {
  if (month === 2) return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0 ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

/** True for "YYYY-MM-DD" text naming a real calendar day. */
export function isRealDay(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const m = DAY_RE.exec(value);
  if (!m) return false;
  const month = Number(m[2]);
  const day = Number(m[3]);
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(Number(m[1]), month);
}

/** True for "YYYY-MM" text with a month from 01 to 12. */
export function isMonthText(value: unknown): value is string {
  return typeof value === 'string' && MONTH_RE.test(value);
}

/** Whether a day (or timestamp) lies in a "YYYY-MM" month. */
export function inMonth(date: string, month: string): boolean {
  return date.length > month.length && date.startsWith(month) && date[month.length] === '-';
}
