// The calendar pop-up's rules as plain functions: the weeks a month shows, the day a key
// moves to, and the weekday a region starts its weeks on.
import { addDays, addMonths, parseTimestamp } from "../dates/days";

/** 0 for Sunday to 6 for Saturday. */
export function weekdayOf(day: string): number {
  return new Date(parseTimestamp(day)).getUTCDay();
}

/** The weeks of a day's month, each seven days from the week's first day, spilling into the months around it. */
export function monthWeeks(day: string, weekStart: number): string[][] {
  const first = `${day.slice(0, 7)}-01`;
  let cursor = addDays(first, -((weekdayOf(first) - weekStart + 7) % 7));
  const weeks: string[][] = [];
  while (weeks.length === 0 || cursor.slice(0, 7) === first.slice(0, 7)) {
    const week: string[] = [];
    for (let i = 0; i < 7; i++) {
      week.push(cursor);
      cursor = addDays(cursor, 1);
    }
    weeks.push(week);
  }
  return weeks;
}

/** The day a key in the grid moves to, or null for a key the grid does not take. */
export function movedDay(day: string, key: string, shift: boolean, weekStart: number): string | null {
  switch (key) {
    case "ArrowLeft":
      return addDays(day, -1);
    case "ArrowRight":
      return addDays(day, 1);
    case "ArrowUp":
      return addDays(day, -7);
    case "ArrowDown":
      return addDays(day, 7);
    case "PageUp":
      return addMonths(day, shift ? -12 : -1);
    case "PageDown":
      return addMonths(day, shift ? 12 : 1);
    case "Home":
      return addDays(day, -((weekdayOf(day) - weekStart + 7) % 7));
    case "End":
      return addDays(day, 6 - ((weekdayOf(day) - weekStart + 7) % 7));
    default:
      return null;
  }
}

// Regions whose calendars start on Sunday, for engines without week information.
const SUNDAY_REGIONS = new Set(["US", "CA", "JP", "BR", "IL", "IN", "MX", "PH", "KR", "TW", "HK", "ZA"]);

interface WeekInfoLocale {
  getWeekInfo?: () => { firstDay: number };
  weekInfo?: { firstDay: number };
}

/** The weekday (0 Sunday, 1 Monday) a locale's weeks start on; Monday when nothing tells. */
export function weekStartOf(locale: string | undefined): number {
  try {
    const loc = new Intl.Locale(locale ?? new Intl.DateTimeFormat().resolvedOptions().locale);
    const info = (loc as WeekInfoLocale).getWeekInfo?.() ?? (loc as WeekInfoLocale).weekInfo;
    if (info) return info.firstDay % 7;
    const region = loc.maximize().region ?? "";
    return SUNDAY_REGIONS.has(region) ? 0 : 1;
  } catch {
    return 1;
  }
}
