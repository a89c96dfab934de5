import { describe, expect, it } from "vitest";
import { monthWeeks, movedDay, weekStartOf } from "./calendar-grid";

describe("calendar month grid", () => {
  it("lays a month out in whole weeks from the region's first weekday", () => {
    // January 2027 starts on a Friday.
    const monday = monthWeeks("2027-01-15", 1);
    expect(monday[0]![0]).toBe("2026-12-28");
    expect(monday.at(-1)!.at(-1)).toBe("2027-01-31");
    expect(monday).toHaveLength(5);
    const sunday = monthWeeks("2027-01-15", 0);
    expect(sunday[0]![0]).toBe("2026-12-27");
    expect(sunday.at(-1)!.at(-1)).toBe("2027-02-06");
    expect(sunday.every((week) => week.length === 7)).toBe(true);
    // February 2027 starts on a Monday and fills exactly four weeks.
    expect(monthWeeks("2027-02-01", 1)).toHaveLength(4);
  });

  it.each<[string, boolean, number, string | null]>([
    ["ArrowLeft", false, 1, "2027-01-01"],
    ["ArrowRight", false, 1, "2027-01-03"],
    ["ArrowUp", false, 1, "2026-12-26"],
    ["ArrowDown", false, 1, "2027-01-09"],
    ["PageUp", false, 1, "2026-12-02"],
    ["PageDown", true, 1, "2028-01-02"],
    ["Home", false, 1, "2026-12-28"], // Saturday 2 January: back to Monday
    ["End", false, 1, "2027-01-03"],
    ["Home", false, 0, "2026-12-27"],
    ["End", false, 0, "2027-01-02"],
    ["a", false, 1, null],
  ])("%s (shift %s, week from %i) from 2027-01-02", (key, shift, start, day) => {
    expect(movedDay("2027-01-02", key, shift, start)).toBe(day);
  });

  it.each([
    ["en-US", 0],
    ["en-GB", 1],
    ["de-DE", 1],
    ["ja-JP", 0],
    ["pt-BR", 0],
  ])("weeks in %s start on weekday %i", (locale, day) => {
    expect(weekStartOf(locale)).toBe(day);
  });
});
