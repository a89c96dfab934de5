// Calendar days as lists, tables and lines show them: in the chosen region's numeric order,
// or as stored ("2027-01-02") while the system's own format is chosen.
import { dateLayout, writeDay } from "../dates/date-entry";
import { isValidDay } from "../dates/days";
import { getDisplayLocale } from "./amounts";

/** "02.01.2027" in Deutsch, "01/02/2027" in English (US), "2027-01-02" under System; other text as it is. */
export function shownDay(day: string, locale: string | undefined = getDisplayLocale()): string {
  if (locale === undefined || !isValidDay(day)) return day;
  return writeDay(day, dateLayout(locale));
}
