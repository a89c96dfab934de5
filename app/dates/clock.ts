// The page clock: wall-clock time in "Europe/Ljubljana", whatever zone the device is set to.
//
//   clock.iso    // "2026-03-02T10:00:00"
//   clock.today  // "2026-03-02"
//   const fixed = makeClock(() => Date.UTC(2026, 2, 2, 9, 0, 0));  // injectable source for tests
import { timestampOf } from "./days";

export const CLOCK_ZONE = "Europe/Ljubljana";

export interface Clock {
  /** Milliseconds of the Ljubljana wall-clock time, read as if it were universal time. */
  readonly now: number;
  /** `timestampOf(now)`, with seconds. */
  readonly iso: string;
  /** The first 10 characters of `iso`. */
  readonly today: string;
}

let formatter: Intl.DateTimeFormat | undefined;

function zoneFormatter(): Intl.DateTimeFormat {
  formatter ??= new Intl.DateTimeFormat("en-US", {
    timeZone: CLOCK_ZONE,
    year: "numeric",
    month: "2-digit",
    day: "2-digit",
    hour: "2-digit",
    minute: "2-digit",
    second: "2-digit",
    hourCycle: "h23",
    era: "short",
  });
  return formatter;
}

/** The wall-clock milliseconds in Ljubljana of a platform instant. */
export function ljubljanaWallMs(instant: number): number {
  const parts: Record<string, string> = {};
  for (const p of zoneFormatter().formatToParts(new Date(instant))) parts[p.type] = p.value;
  let year = Number(parts.year);
  if (parts.era === "BC" || parts.era === "B") year = 1 - year;
  const date = new Date(0);
  date.setUTCFullYear(year, Number(parts.month) - 1, Number(parts.day));
  // Some engines print midnight as hour 24 even with h23.
  date.setUTCHours(Number(parts.hour) % 24, Number(parts.minute), Number(parts.second), 0);
  const millis = ((instant % 1000) + 1000) % 1000;
  return date.getTime() + millis;
}

export function makeClock(source: () => number = Date.now): Clock {
  return {
    get now() {
      return ljubljanaWallMs(source());
    },
    get iso() {
      return timestampOf(ljubljanaWallMs(source()));
    },
    get today() {
      return timestampOf(ljubljanaWallMs(source())).slice(0, 10);
    },
  };
}

/** The one clock of the page. */
export const clock: Clock = makeClock();
