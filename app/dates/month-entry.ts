// Months as a person types and reads them, in the order of the region's numeric dates
// without the day: "01.2027" in Deutsch, "01/2027" in English (US), "2027-01" under System.
// ISO ("2027-01") is read in every region.
import { dateLayout } from "./date-entry";

const MONTH = /^\d{4}-(0[1-9]|1[0-2])$/;

export interface MonthLayout {
  yearFirst: boolean;
  separator: string;
  /** The form as a hint, such as "MM.YYYY". */
  pattern: string;
}

export function monthLayout(locale: string | undefined): MonthLayout {
  const day = dateLayout(locale);
  const yearFirst = day.order.indexOf("year") < day.order.indexOf("month");
  const separator = day.separator;
  return { yearFirst, separator, pattern: yearFirst ? `YYYY${separator}MM` : `MM${separator}YYYY` };
}

export function writeMonth(month: string, layout: MonthLayout): string {
  if (!MONTH.test(month)) return month;
  const [year, mm] = month.split("-") as [string, string];
  return layout.yearFirst ? `${year}${layout.separator}${mm}` : `${mm}${layout.separator}${year}`;
}

function checked(year: string, month: string): string | null {
  const m = month.padStart(2, "0");
  const out = `${year}-${m}`;
  return MONTH.test(out) ? out : null;
}

/**
 * The month typed text names, or null. While typing (`whole` false) a year-first month needs
 * both its digits, so "2026-1" on the way to "2026-12" is not taken as January; once the caret
 * leaves, one digit will do.
 */
export function readTypedMonth(text: string, layout: MonthLayout, whole = false): string | null {
  const t = text.trim();
  const monthDigits = whole ? "\\d{1,2}" : "\\d{2}";
  const iso = new RegExp(`^(\\d{4})\\D(${monthDigits})$`).exec(t);
  if (iso) return checked(iso[1] as string, iso[2] as string);
  if (!layout.yearFirst) {
    const m = /^(\d{1,2})\D(\d{4})$/.exec(t);
    if (m) return checked(m[2] as string, m[1] as string);
  }
  return null;
}

/** The month n months on from a "YYYY-MM" month. */
export function stepMonth(month: string, n: number): string {
  const [year, mm] = month.split("-").map(Number) as [number, number];
  const index = year * 12 + (mm - 1) + n;
  const y = Math.floor(index / 12);
  return `${String(y).padStart(4, "0")}-${String((index % 12) + 1).padStart(2, "0")}`;
}
