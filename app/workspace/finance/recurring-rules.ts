// The recurring screen's rules: which plan buttons are disabled, the card lines,
// and the schedule a save writes.
import { shownDay } from "../../money/day-text";
import type { MoneyDetails } from "../../money/money-details";
import { editedSchedule, newSchedule, type Frequency, type Schedule } from "../../money/schedules";

export interface PlanButtonsDisabled {
  record: boolean;
  skip: boolean;
  pause: boolean;
  edit: boolean;
}

/** Disabled plan buttons: nothing while busy or editing; record only when due; skip not while paused. */
export function planButtonsDisabled(
  schedule: Pick<Schedule, "paused" | "next">,
  today: string,
  busy: boolean,
  editing: boolean,
): PlanButtonsDisabled {
  const blocked = busy || editing;
  return {
    record: blocked || schedule.paused || schedule.next > today,
    skip: blocked || schedule.paused,
    pause: blocked,
    edit: blocked,
  };
}

export function recordLabel(entryType: string): string {
  return entryType === "Income" ? "Record income" : "Record payment";
}

/** The card's first line: entry type, amount and currency, category. */
export function planSummary(
  details: Pick<MoneyDetails, "entryType" | "amount" | "currency" | "category">,
): string {
  return [details.entryType, `${details.amount} ${details.currency}`, details.category].join(" \u00b7 ");
}

/** The card's second line: frequency, state, account. */
export function planState(schedule: Schedule, today: string, account: string): string {
  const state = schedule.paused
    ? "Paused"
    : schedule.next <= today
      ? `Due ${shownDay(schedule.next)}`
      : `Next ${shownDay(schedule.next)}`;
  const parts = [schedule.frequency, state];
  if (account.trim() !== "") parts.push(account);
  return parts.join(" \u00b7 ");
}

/**
 * The schedule a save writes: a new plan starts on its date; an edit keeps its
 * anchor only while frequency and next date are unchanged.
 */
export function scheduleToSave(
  stored: Schedule | null,
  frequency: Frequency,
  date: string,
  paused: boolean,
): Schedule {
  return stored ? editedSchedule(stored, frequency, date, paused) : newSchedule(frequency, date, paused);
}
