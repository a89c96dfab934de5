// Calendar days as a person types and reads them: the order and separator of a regional
// format, reading typed text (the region's order or ISO, with any separators, or digits
// alone), writing a day back in that order, and stepping one part of a day.
//
//   dateLayout("de-DE")                              // order day, month, year; "."
//   readTypedDay("2.1.27", dateLayout("de-DE"))      // "2027-01-02"
//   writeDay("2027-01-02", dateLayout("en-US"))      // "01/02/2027"
//   stepDay("2027-01-31", "month", 1)                // "2027-02-28"
import { addDays, addMonths, isValidDay } from "./days";

export type DatePart = "year" | "month" | "day";

export interface DateLayout {
  /** The parts in the order the region writes them. */
  order: readonly DatePart[];
  separator: string;
  /** The form as a hint, such as "DD.MM.YYYY". */
  pattern: string;
}

const PART_HINT: Record<DatePart, string> = { year: "YYYY", month: "MM", day: "DD" };

function layoutOf(order: readonly DatePart[], separator: string): DateLayout {
  return { order, separator, pattern: order.map((p) => PART_HINT[p]).join(separator) };
}

/** Calendar days as the Parts write them: "2027-01-02". */
export const ISO_LAYOUT: DateLayout = layoutOf(["year", "month", "day"], "-");

const layouts = new Map<string, DateLayout>();

/** The order and separator of a locale's numeric dates; ISO without a locale. */
export function dateLayout(locale: string | undefined): DateLayout {
  if (locale === undefined) return ISO_LAYOUT;
  let layout = layouts.get(locale);
  if (!layout) {
    const parts = new Intl.DateTimeFormat(locale, {
      year: "numeric",
      month: "2-digit",
      day: "2-digit",
      timeZone: "UTC",
    }).formatToParts(Date.UTC(2027, 0, 2));
    const order = parts
      .map((p) => p.type)
      .filter((t): t is DatePart => t === "year" || t === "month" || t === "day");
    // The first literal between two parts; Czech writes ". " and some engines add marks.
    const index = parts.findIndex((p) => p.type === "literal");
    const literal = index > 0 ? (parts[index]?.value ?? "") : "";
    const separator = literal.replace(/[\u200e\u200f\s]/g, "") || "-";
    layout = order.length === 3 ? layoutOf(order, separator) : ISO_LAYOUT;
    layouts.set(locale, layout);
  }
  return layout;
}

const pad = (text: string, width: number) => text.padStart(width, "0");

/** A day in the layout's order, every part at full width ("02.01.2027"). */
export function writeDay(day: string, layout: DateLayout): string {
  const parts: Record<DatePart, string> = {
    year: day.slice(0, 4),
    month: day.slice(5, 7),
    day: day.slice(8, 10),
  };
  return layout.order.map((p) => parts[p]).join(layout.separator);
}

const ISO_TYPED = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const THREE_GROUPS = /^(\d{1,4})[^\d]+(\d{1,4})[^\d]+(\d{1,4})[^\d]*$/;

function dayFrom(year: string, month: string, date: string): string | null {
  if (year.length !== 4 && year.length !== 2) return null;
  if (month.length > 2 || date.length > 2) return null;
  // Two-digit years are this century's, as bank statements and people write them.
  const day = `${year.length === 2 ? "20" + year : year}-${pad(month, 2)}-${pad(date, 2)}`;
  return isValidDay(day) ? day : null;
}

/**
 * The day typed text names: ISO ("2027-01-02") always, the layout's order with any
 * separators ("2.1.2027", "02/01/27"), or its digits alone ("02012027"). Null when it names
 * none; "" for empty text.
 */
export function readTypedDay(text: string, layout: DateLayout): string | null {
  const t = text.trim();
  if (t === "") return "";
  const iso = ISO_TYPED.exec(t);
  if (iso) return dayFrom(iso[1] as string, iso[2] as string, iso[3] as string);
  let groups: string[] | null = null;
  const three = THREE_GROUPS.exec(t);
  if (three) groups = [three[1] as string, three[2] as string, three[3] as string];
  else if (/^\d{6}$|^\d{8}$/.test(t)) {
    const yearWidth = t.length === 8 ? 4 : 2;
    groups = [];
    let at = 0;
    for (const part of layout.order) {
      const width = part === "year" ? yearWidth : 2;
      groups.push(t.slice(at, at + width));
      at += width;
    }
  }
  if (!groups) return null;
  const value = (part: DatePart) => groups[layout.order.indexOf(part)] as string;
  return dayFrom(value("year"), value("month"), value("day"));
}

/**
 * The part of typed text the caret is in: the digit run it touches, counted in the
 * layout's order (in ISO's when the text is ISO). Day when nothing tells.
 */
export function partAtCaret(text: string, caret: number, layout: DateLayout): DatePart {
  const order = ISO_TYPED.test(text.trim()) ? ISO_LAYOUT.order : layout.order;
  let index = 0;
  for (const run of text.matchAll(/\d+/g)) {
    const start = run.index;
    if (caret <= start + run[0].length) return order[Math.min(index, 2)] ?? "day";
    index++;
  }
  return order[Math.min(Math.max(index - 1, 0), 2)] ?? "day";
}

/** Where a part sits in the written day: [start, end) of its digits. */
export function partRange(layout: DateLayout, part: DatePart): [number, number] {
  let at = 0;
  for (const p of layout.order) {
    const width = p === "year" ? 4 : 2;
    if (p === part) return [at, at + width];
    at += width + layout.separator.length;
  }
  return [0, 0];
}

/** The day with one part moved by n: days and months roll into the next, a month's end is kept short. */
export function stepDay(day: string, part: DatePart, n: number): string {
  if (part === "day") return addDays(day, n);
  return addMonths(day, part === "month" ? n : n * 12);
}
