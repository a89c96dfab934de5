import { describe, expect, it } from "vitest";
import fc from "fast-check";
import {
  addDays,
  addMonths,
  daysBetween,
  inMonth,
  isMonthText,
  isValidDay,
  monthsBetween,
  parseTimestamp,
  relativeStamp,
  shortDate,
  timestampOf,
} from "./days";
import { makeClock } from "./clock";

describe("day arithmetic", () => {
  it.each([
    ["2026-02-28", 1, "2026-03-01"],
    ["2024-02-28", 1, "2024-02-29"],
    ["2026-01-01T10:00:00", -1, "2025-12-31"],
    ["2026-03-29", 1, "2026-03-30"], // DST change in Europe: still one calendar day
    ["2026-12-31", 366, "2028-01-01"],
  ])("addDays(%s, %i) = %s", (day, n, want) => {
    expect(addDays(day, n)).toBe(want);
  });

  it.each([
    ["2026-01-31", 1, "2026-02-28"],
    ["2026-03-31", -1, "2026-02-28"],
    ["2025-12-15", 1, "2026-01-15"],
    ["2024-01-31", 1, "2024-02-29"],
    ["2026-01-15", -13, "2024-12-15"],
    ["2026-05-31", 24, "2028-05-31"],
  ])("addMonths(%s, %i) = %s", (day, n, want) => {
    expect(addMonths(day, n)).toBe(want);
  });

  it("daysBetween counts b minus a and ignores the time", () => {
    expect(daysBetween("2026-03-01", "2026-02-27")).toBe(-2);
    expect(daysBetween("2026-03-28T23:59:00", "2026-03-30T00:01:00")).toBe(2);
  });

  it("isValidDay checks the calendar, parseTimestamp does not", () => {
    expect(isValidDay("2026-02-30")).toBe(false);
    expect(isValidDay("2024-02-29")).toBe(true);
    expect(isValidDay("2026-2-3")).toBe(false);
    expect(isValidDay("2026-02-03T10:00")).toBe(false);
    expect(Number.isNaN(parseTimestamp("2026-02-30"))).toBe(false);
    expect(isValidDay(20260203)).toBe(false);
    expect(isValidDay(null)).toBe(false);
  });

  it("isValidDay is true exactly when the day prints back unchanged", () => {
    const part = (max: number, width: number) =>
      fc.integer({ min: 0, max }).map((n) => String(n).padStart(width, "0"));
    fc.assert(
      fc.property(part(9999, 4), part(13, 2), part(32, 2), (y, m, d) => {
        const text = `${y}-${m}-${d}`;
        expect(isValidDay(text)).toBe(timestampOf(parseTimestamp(text)).slice(0, 10) === text);
      }),
      { numRuns: 2000 },
    );
    expect(isValidDay("2000-02-29")).toBe(true);
    expect(isValidDay("1900-02-29")).toBe(false);
  });

  it.each([
    ["2026-01-31", "2026-02-01", 1],
    ["2026-03-15", "2025-12-01", -3],
    ["2024-02-29", "2026-02-28", 24],
  ])("monthsBetween(%s, %s) = %i, whatever the days", (a, b, want) => {
    expect(monthsBetween(a, b)).toBe(want);
  });

  it.each([
    ["2026-03-01", Date.UTC(2026, 2, 1)],
    ["2026-03-01T09:05", Date.UTC(2026, 2, 1, 9, 5)],
    ["2026-03-01 09:05:07", Date.UTC(2026, 2, 1, 9, 5, 7)],
    ["0099-01-01", new Date(0).setUTCFullYear(99, 0, 1)], // no two-digit-year shortcut
  ])("parseTimestamp(%s)", (text, ms) => {
    expect(parseTimestamp(text)).toBe(ms);
  });

  it.each(["", "2026-03-01T9:05", "2026-03-01T09", "20260301", "2026-03-01Z", "x2026-03-01"])(
    "parseTimestamp(%j) is NaN",
    (text) => {
      expect(parseTimestamp(text)).toBeNaN();
    },
  );

  it("timestampOf prints seconds and round-trips with parseTimestamp", () => {
    expect(timestampOf(Date.UTC(2026, 0, 5, 7, 8, 9, 999))).toBe("2026-01-05T07:08:09");
    fc.assert(
      fc.property(fc.integer({ min: Date.UTC(1000, 0, 1), max: Date.UTC(9999, 11, 31) }), (ms) => {
        const s = Math.floor(ms / 1000) * 1000;
        expect(parseTimestamp(timestampOf(s))).toBe(s);
      }),
    );
  });

  it("addMonths then daysBetween agree with addDays on valid days", () => {
    fc.assert(
      fc.property(fc.integer({ min: 0, max: 3000 }), fc.integer({ min: -400, max: 400 }), (offset, n) => {
        const day = addDays("2020-01-01", offset);
        expect(daysBetween(day, addDays(day, n))).toBe(n);
        expect(isValidDay(addMonths(day, n))).toBe(true);
      }),
    );
  });
});

describe("months", () => {
  it.each([
    ["2026-01", true],
    ["2026-12", true],
    ["2026-00", false],
    ["2026-13", false],
    ["2026-1", false],
    ["2026-01-05", false],
    [202601, false],
  ])("isMonthText(%j) is %s", (value, want) => {
    expect(isMonthText(value)).toBe(want);
  });

  it.each([
    ["2026-03-01", "2026-03", true],
    ["2026-03-31T23:59:00", "2026-03", true],
    ["2026-04-01", "2026-03", false],
    ["2026-03", "2026-03", false],
    ["2026-031", "2026-03", false],
  ])("inMonth(%s, %s) is %s", (day, month, want) => {
    expect(inMonth(day, month)).toBe(want);
  });
});

describe("labels", () => {
  it("shortDate drops leading zeros and the year of the current year", () => {
    expect(shortDate("2026-01-05")).toBe("5. 1. 2026");
    expect(shortDate("2026-01-05", "2026-07-01")).toBe("5. 1.");
    expect(shortDate("2025-12-31", "2026-01-01")).toBe("31. 12. 2025");
  });

  it.each([
    ["en-US", "2026-01-05", undefined, "1/5/2026"],
    ["en-US", "2026-01-05", "2026-07-01", "1/5"],
    ["de-DE", "2025-12-31", "2026-01-01", "31.12.2025"],
    ["ja-JP", "2026-01-05", undefined, "2026/1/5"],
  ])("shortDate in %s writes %s as the region does", (locale, day, today, text) => {
    expect(shortDate(day, today, locale)).toBe(text);
    expect(relativeStamp(`${day}T09:00:00`, "2026-12-30T10:00:00", locale)).toBe(
      shortDate(day, "2026-12-30", locale),
    );
  });

  it.each([
    ["2026-03-01T09:05:00", "2026-03-01T23:00:00", "today 09:05"],
    ["2026-03-01T09:05:00", "2026-03-02T10:00:00", "yesterday 09:05"],
    ["2026-03-01T09:05:00", "2026-03-03T00:00:00", "Sun 09:05"],
    ["2026-03-01T09:05:00", "2026-03-05T10:00:00", "Sun 09:05"],
    ["2026-03-01T09:05:00", "2026-03-07T10:00:00", "Sun 09:05"],
    ["2026-03-01T09:05:00", "2026-03-08T10:00:00", "1. 3."],
    ["2026-03-01T09:05:00", "2026-03-20T10:00:00", "1. 3."],
    ["2026-03-01T09:05:00", "2027-01-02T10:00:00", "1. 3. 2026"],
    ["2026-03-01T09:05:00", "2026-02-28T10:00:00", "1. 3."], // in the future
  ])("relativeStamp(%s, %s) is %s", (ts, now, want) => {
    expect(relativeStamp(ts, now)).toBe(want);
  });

  it("relativeStamp without a time shows the day word alone", () => {
    expect(relativeStamp("2026-03-01", "2026-03-02T10:00:00")).toBe("yesterday");
    expect(relativeStamp("2026-03-01T09:05", "2026-03-01T10:00:00")).toBe("today 09:05");
  });
});

/** Runs `body` with the device set to the zone, as the page would run there. */
function inZone<T>(zone: string, body: () => T): T {
  const before = process.env.TZ;
  process.env.TZ = zone;
  try {
    return body();
  } finally {
    // Assigning undefined would leave the text "undefined" as the zone.
    if (before === undefined) delete process.env.TZ;
    else process.env.TZ = before;
  }
}

describe("clock", () => {
  it.each([
    // Around midnight: one instant is a different day in different places.
    ["America/New_York", Date.UTC(2026, 5, 2, 0, 30, 0, 250), "2026-06-01T20:30:00"],
    ["Europe/Ljubljana", Date.UTC(2026, 5, 1, 22, 30, 0), "2026-06-02T00:30:00"],
    ["Asia/Tokyo", Date.UTC(2026, 5, 1, 14, 59, 59), "2026-06-01T23:59:59"],
    ["Asia/Tokyo", Date.UTC(2026, 5, 1, 15, 0, 0), "2026-06-02T00:00:00"],
    ["UTC", Date.UTC(2026, 11, 31, 23, 59, 59), "2026-12-31T23:59:59"],
    ["Pacific/Auckland", Date.UTC(2026, 11, 31, 11, 0, 0), "2027-01-01T00:00:00"],
    ["Asia/Kolkata", Date.UTC(2026, 0, 15, 18, 29, 0), "2026-01-15T23:59:00"],
    // Both sides of the daylight-saving changes: the wall clock jumps as the local one does.
    ["Europe/Ljubljana", Date.UTC(2026, 2, 29, 0, 59, 59), "2026-03-29T01:59:59"],
    ["Europe/Ljubljana", Date.UTC(2026, 2, 29, 1, 0, 0), "2026-03-29T03:00:00"],
    ["Europe/Ljubljana", Date.UTC(2026, 9, 25, 0, 59, 59), "2026-10-25T02:59:59"],
    ["Europe/Ljubljana", Date.UTC(2026, 9, 25, 1, 0, 0), "2026-10-25T02:00:00"],
    ["America/New_York", Date.UTC(2026, 2, 8, 6, 59, 59), "2026-03-08T01:59:59"],
    ["America/New_York", Date.UTC(2026, 2, 8, 7, 0, 0), "2026-03-08T03:00:00"],
    ["America/New_York", Date.UTC(2026, 10, 1, 4, 30, 0), "2026-11-01T00:30:00"],
  ])("in %s, instant %i reads %s", (zone, instant, iso) => {
    inZone(zone, () => {
      const clock = makeClock(() => instant);
      expect(clock.iso).toBe(iso);
      expect(clock.today).toBe(iso.slice(0, 10));
      expect(clock.now).toBe(parseTimestamp(iso) + (instant % 1000));
    });
  });

  it("follows the device when its zone changes while the page runs", () => {
    const instant = Date.UTC(2026, 5, 2, 0, 30, 0);
    const clock = makeClock(() => instant);
    expect(inZone("America/New_York", () => clock.today)).toBe("2026-06-01");
    expect(inZone("Europe/Ljubljana", () => clock.today)).toBe("2026-06-02");
  });
});
