// Day arithmetic as the ledger uses it, on top of the calendar-day helpers.

import { addDays, addMonths, daysBetween } from "../dates/days";
import { isRealDay } from "./calendar-day";

export { isRealDay };

export const plusDays = addDays;
export const plusMonths = addMonths;
export const daysFrom = daysBetween;

/** Month difference of two days, ignoring the days of month. */
export function monthsFrom(a: string, b: string): number {
  return (Number(b.slice(0, 4)) - Number(a.slice(0, 4))) * 12 + (Number(b.slice(5, 7)) - Number(a.slice(5, 7)));
}
