// Recurring schedules: the schedule object, its anchor-based date arithmetic,
// occurrence identity, the device-date guard and the list of recurring entries.

import { contentHash } from "../store/records/content-hash";
import type { VaultRecord } from "../store/types";
import {
  DETAILS_PROPERTY,
  SCHEDULE_PROPERTY,
  bodyFacet,
  noteFolderOf,
  noteProperty,
} from "../notes/note-properties";
import { newEntryDraft, readMoneyDetails, type MoneyDetails } from "./money-details";
import { DEFAULT_CURRENCY } from "./amounts";
import { addDays, addMonths, daysBetween, isValidDay, monthsBetween } from "../dates/days";
import { isPlainObject } from "../store/records/plain-object";

export type Frequency = "Weekly" | "Monthly" | "Yearly";
export const FREQUENCIES: readonly Frequency[] = ["Weekly", "Monthly", "Yearly"];

export interface Schedule {
  version: 1;
  frequency: Frequency;
  /** The day the repeating pattern starts. */
  anchor: string;
  /** The next occurrence that is neither recorded nor skipped. */
  next: string;
  paused: boolean;
}

export const SCHEDULE_PROPERTY_NAME = "Recurring schedule";
export const INVALID_SCHEDULE = "Invalid recurring schedule";
export const OFF_PATTERN = "The next date must follow the recurring schedule";
export const DEVICE_DAY_MESSAGE = "Refresh the device date before continuing";

const SCHEDULE_KEYS = "anchor,frequency,next,paused,version";

/** The day the pattern gives for the period that `next` falls in. */
function expectedNext(frequency: Frequency, anchor: string, next: string): string {
  if (frequency === "Weekly") return addDays(anchor, Math.floor(daysBetween(anchor, next) / 7) * 7);
  const n = monthsBetween(anchor, next);
  return addMonths(anchor, frequency === "Monthly" ? n : Math.floor(n / 12) * 12);
}

/** Checks a schedule object and returns it with its keys in the stored order. */
export function validateSchedule(s: unknown): Schedule {
  if (!isPlainObject(s) || Object.keys(s).sort().join(",") !== SCHEDULE_KEYS)
    throw new Error(INVALID_SCHEDULE);
  const { version, frequency, anchor, next, paused } = s;
  if (
    version !== 1 ||
    !FREQUENCIES.includes(frequency as Frequency) ||
    typeof paused !== "boolean" ||
    !isValidDay(anchor) ||
    !isValidDay(next) ||
    next < anchor
  ) {
    throw new Error(INVALID_SCHEDULE);
  }
  if (expectedNext(frequency as Frequency, anchor, next) !== next) throw new Error(OFF_PATTERN);
  return { version: 1, frequency: frequency as Frequency, anchor, next, paused };
}

/** The schedule one period on. Monthly and yearly steps count from the anchor, so days never drift. */
export function advanceSchedule(s: Schedule): Schedule {
  let next: string;
  if (s.frequency === "Weekly") {
    next = addDays(s.next, 7);
  } else {
    const n = monthsBetween(s.anchor, s.next);
    next = addMonths(s.anchor, s.frequency === "Monthly" ? n + 1 : n + 12);
  }
  return validateSchedule({ ...s, next });
}

/** A new schedule starting on the template's date. */
export function newSchedule(frequency: Frequency, date: string, paused = false): Schedule {
  return validateSchedule({ version: 1, frequency, anchor: date, next: date, paused });
}

/**
 * The schedule an edit writes: the old anchor stays only when the frequency is
 * unchanged and the typed next date equals the stored one; otherwise the typed
 * date starts a new pattern.
 */
export function editedSchedule(
  stored: Schedule,
  frequency: Frequency,
  next: string,
  paused: boolean,
): Schedule {
  const keep = frequency === stored.frequency && next === stored.next;
  return validateSchedule({ version: 1, frequency, anchor: keep ? stored.anchor : next, next, paused });
}

/**
 * The day to treat as today: the device's local day when sent, else the
 * operation time's day. A device day more than one day off the clock is refused.
 */
export function checkDeviceDay(now: string, localDay?: string | null): string {
  const opDay = now.slice(0, 10);
  const day = localDay === undefined || localDay === null ? opDay : localDay;
  if (!isValidDay(day) || !isValidDay(opDay) || Math.abs(daysBetween(opDay, day)) > 1) {
    throw new Error(DEVICE_DAY_MESSAGE);
  }
  return day;
}

/** The record id of the occurrence of a schedule on a day; the same pair always gives the same id. */
export function occurrenceId(scheduleId: string, day: string): string {
  return `note:recurring-${contentHash(`${scheduleId}|${day}`)}`;
}

// Records never change in place, so a record's schedule is read once.
const scheduleCache = new WeakMap<object, Schedule | null>();

/** The schedule stored on a note, or null when it has none. Throws for a malformed one. */
export function readSchedule(record: VaultRecord): Schedule | null {
  const cached = scheduleCache.get(record);
  if (cached !== undefined) return cached === null ? null : { ...cached };
  const schedule = parseStoredSchedule(record);
  scheduleCache.set(record, schedule);
  return schedule === null ? null : { ...schedule };
}

function parseStoredSchedule(record: VaultRecord): Schedule | null {
  const prop = noteProperty(record, SCHEDULE_PROPERTY);
  if (!prop) return null;
  if (typeof prop.value !== "string") throw new Error(INVALID_SCHEDULE);
  let parsed: unknown;
  try {
    parsed = JSON.parse(prop.value);
  } catch {
    throw new Error(INVALID_SCHEDULE);
  }
  return validateSchedule(parsed);
}

/** The schedule property as written by the recurring operations. */
export function scheduleProperty(s: Schedule): { id: string; name: string; type: "text"; value: string } {
  const v = validateSchedule(s);
  return { id: SCHEDULE_PROPERTY, name: SCHEDULE_PROPERTY_NAME, type: "text", value: JSON.stringify(v) };
}

/**
 * Load check of a record: a schedule must be valid and sit on an expense or
 * income template dated on its next day.
 */
export function checkScheduleRecord(record: VaultRecord): void {
  const schedule = readSchedule(record);
  if (!schedule) return;
  const prop = noteProperty(record, DETAILS_PROPERTY);
  if (!prop || typeof prop.value !== "string") throw new Error("Missing recurring transaction details");
  let details: unknown;
  try {
    details = JSON.parse(prop.value);
  } catch {
    throw new Error("Invalid recurring transaction details");
  }
  if (
    !isPlainObject(details) ||
    (details["entryType"] !== "Expense" && details["entryType"] !== "Income") ||
    details["date"] !== schedule.next
  ) {
    throw new Error("Invalid recurring transaction details");
  }
}

export interface ScheduleRow {
  record: VaultRecord;
  schedule: Schedule;
  details: MoneyDetails;
}

/** Recurring entries (optionally of one folder): active before paused, then by next day. */
export function scheduleRows(records: Iterable<VaultRecord>, folder?: string | null): ScheduleRow[] {
  const rows: ScheduleRow[] = [];
  for (const record of records) {
    if (record.archived || !bodyFacet(record)) continue;
    if (folder && noteFolderOf(record) !== folder) continue;
    const schedule = readSchedule(record);
    if (!schedule) continue;
    rows.push({ record, schedule, details: readMoneyDetails(record) });
  }
  return rows.sort(
    (a, b) =>
      Number(a.schedule.paused) - Number(b.schedule.paused) ||
      (a.schedule.next < b.schedule.next ? -1 : a.schedule.next > b.schedule.next ? 1 : 0),
  );
}

/** True when an active schedule's next occurrence is on or before today. */
export function isDue(s: Schedule, today: string): boolean {
  return !s.paused && s.next <= today;
}

/** The draft a new recurring entry starts from: this month's entry draft in EUR, no category, monthly, active. */
export function newRecurringDraft(
  month: string,
  today: string,
  currency: string = DEFAULT_CURRENCY,
): { details: MoneyDetails; frequency: Frequency; paused: boolean } {
  return {
    details: { ...newEntryDraft(month, currency, today), category: "" },
    frequency: "Monthly",
    paused: false,
  };
}
