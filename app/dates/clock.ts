// The page clock: the device's own wall-clock time, in whatever zone the device is set to,
// so "today" is the person's day wherever they are.
//
//   clock.iso    // "2026-03-02T10:00:00"
//   clock.today  // "2026-03-02"
//   const fixed = makeClock(() => Date.UTC(2026, 2, 2, 9, 0, 0));  // injectable source for tests
import { timestampOf } from "./days";

export interface Clock {
  /** Milliseconds of the device's wall-clock time, read as if it were universal time. */
  readonly now: number;
  /** `timestampOf(now)`, with seconds. */
  readonly iso: string;
  /** The first 10 characters of `iso`. */
  readonly today: string;
}

/**
 * The wall-clock milliseconds of a platform instant in the device's current time zone. The
 * zone is read on every call (the local-time getters), so a device that changes zone, or
 * crosses a daylight-saving change, moves the clock with it.
 */
export function deviceWallMs(instant: number): number {
  const local = new Date(instant);
  const date = new Date(0);
  // setUTCFullYear, not Date.UTC: years 0-99 would otherwise read as 1900-1999.
  date.setUTCFullYear(local.getFullYear(), local.getMonth(), local.getDate());
  date.setUTCHours(local.getHours(), local.getMinutes(), local.getSeconds(), local.getMilliseconds());
  return date.getTime();
}

export function makeClock(source: () => number = Date.now): Clock {
  return {
    get now() {
      return deviceWallMs(source());
    },
    get iso() {
      return timestampOf(deviceWallMs(source()));
    },
    get today() {
      return timestampOf(deviceWallMs(source())).slice(0, 10);
    },
  };
}

/** The one clock of the page. */
export const clock: Clock = makeClock();
