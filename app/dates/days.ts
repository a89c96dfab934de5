// Calendar-day text and arithmetic. Wall-clock values are treated as if they were
// universal time, so days always have 24 hours and daylight saving never moves a day.
//
//   addDays("2026-02-28", 1)            // "2026-03-01"
//   addMonths("2026-01-31", 1)          // "2026-02-28"
//   shortDate("2026-01-05")             // "5. 1. 2026"
//   relativeStamp("2026-03-01T09:05:00", "2026-03-02T10:00:00")  // "yesterday 09:05"

const TIMESTAMP_RE = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?$/;
const DAY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;
const MONTH_RE = /^\d{4}-(0[1-9]|1[0-2])$/;
const MS_PER_DAY = 86_400_000;
const WEEKDAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"] as const;

const pad2 = (n: number): string => String(n).padStart(2, "0");

function pad4(n: number): string {
  return n < 0 ? "-" + String(-n).padStart(4, "0") : String(n).padStart(4, "0");
}

/** Milliseconds of a day or timestamp text; NaN for any other text. Out-of-range parts roll over. */
export function parseTimestamp(text: string): number {
  const m = TIMESTAMP_RE.exec(text);
  if (!m) return NaN;
  const date = new Date(0);
  date.setUTCFullYear(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  date.setUTCHours(Number(m[4] ?? 0), Number(m[5] ?? 0), Number(m[6] ?? 0), 0);
  return date.getTime();
}

/** "YYYY-MM-DDTHH:MM:SS" of a millisecond count. */
export function timestampOf(ms: number): string {
  const d = new Date(ms);
  return (
    `${pad4(d.getUTCFullYear())}-${pad2(d.getUTCMonth() + 1)}-${pad2(d.getUTCDate())}` +
    `T${pad2(d.getUTCHours())}:${pad2(d.getUTCMinutes())}:${pad2(d.getUTCSeconds())}`
  );
}

function dayOfMs(ms: number): string {
  return timestampOf(ms).slice(0, 10);
}

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

/** Days in a month of the proleptic Gregorian calendar (month 1 to 12). */
function daysInMonth(year: number, month1: number): number {
  if (month1 === 2) return isLeapYear(year) ? 29 : 28;
  return month1 === 4 || month1 === 6 || month1 === 9 || month1 === 11 ? 30 : 31;
}

/**
 * True when the value is day text naming a real calendar day, so that printing it back gives
 * the same text. Counted from its parts rather than through Date: vault checks call it for
 * every dated record.
 */
export function isValidDay(text: unknown): text is string {
  if (typeof text !== "string") return false;
  const m = DAY_RE.exec(text);
  if (!m) return false;
  const month = Number(m[2]);
  const date = Number(m[3]);
  return month >= 1 && month <= 12 && date >= 1 && date <= daysInMonth(Number(m[1]), month);
}

/** True for "YYYY-MM" text with a month from 01 to 12. */
export function isMonthText(value: unknown): value is string {
  return typeof value === "string" && MONTH_RE.test(value);
}

/** Whether a day or timestamp lies in a "YYYY-MM" month. */
export function inMonth(dayOrTimestamp: string, month: string): boolean {
  return (
    dayOrTimestamp.length > month.length &&
    dayOrTimestamp.startsWith(month) &&
    dayOrTimestamp[month.length] === "-"
  );
}

/** The day n days later; only the first 10 characters of the input are used. */
export function addDays(dayOrTimestamp: string, n: number): string {
  return dayOfMs(parseTimestamp(dayOrTimestamp.slice(0, 10)) + n * MS_PER_DAY);
}

/** Whole days from the day of a to the day of b (b minus a). */
export function daysBetween(a: string, b: string): number {
  return Math.round((parseTimestamp(b.slice(0, 10)) - parseTimestamp(a.slice(0, 10))) / MS_PER_DAY);
}

/** Whole months from the month of a to the month of b (b minus a), ignoring the days of month. */
export function monthsBetween(a: string, b: string): number {
  return (
    (Number(b.slice(0, 4)) - Number(a.slice(0, 4))) * 12 + (Number(b.slice(5, 7)) - Number(a.slice(5, 7)))
  );
}

/** The same day of the month n months later, cut to the length of the target month. */
export function addMonths(day: string, n: number): string {
  const y = Number(day.slice(0, 4));
  const m = Number(day.slice(5, 7)) - 1;
  const dd = Number(day.slice(8, 10));
  const k = m + n;
  const year = y + Math.floor(k / 12);
  const month = (((k % 12) + 12) % 12) + 1;
  const date = Math.min(dd, daysInMonth(year, month));
  return `${pad4(year)}-${pad2(month)}-${pad2(date)}`;
}

const regionalShort = new Map<string, Intl.DateTimeFormat>();

/** "5. 1. 2026"; "5. 1." when today is given and in the same year. A locale writes it in its own order. */
export function shortDate(day: string, today?: string, locale?: string): string {
  if (locale !== undefined) {
    const withYear = today === undefined || today.slice(0, 4) !== day.slice(0, 4);
    const key = `${locale}|${withYear}`;
    let format = regionalShort.get(key);
    if (!format) {
      format = new Intl.DateTimeFormat(locale, {
        day: "numeric",
        month: "numeric",
        ...(withYear ? { year: "numeric" as const } : {}),
        timeZone: "UTC",
      });
      regionalShort.set(key, format);
    }
    return format.format(parseTimestamp(day));
  }
  const year = Number(day.slice(0, 4));
  const month = Number(day.slice(5, 7));
  const date = Number(day.slice(8, 10));
  if (today !== undefined && today.slice(0, 4) === day.slice(0, 4)) return `${date}. ${month}.`;
  return `${date}. ${month}. ${year}`;
}

/** "today 09:05", "yesterday", "Sun 09:05", or the short date (in the locale's order) for older or future days. */
export function relativeStamp(timestamp: string, now: string, locale?: string): string {
  const day = timestamp.slice(0, 10);
  const diff = daysBetween(day, now);
  const time =
    timestamp.length >= 16 && (timestamp[10] === "T" || timestamp[10] === " ")
      ? " " + timestamp.slice(11, 16)
      : "";
  if (diff === 0) return "today" + time;
  if (diff === 1) return "yesterday" + time;
  if (diff >= 2 && diff <= 6) return WEEKDAYS[new Date(parseTimestamp(day)).getUTCDay()]! + time;
  return shortDate(day, now.slice(0, 10), locale);
}
