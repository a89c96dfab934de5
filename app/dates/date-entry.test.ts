import { describe, expect, it } from "vitest";
import {
  ISO_LAYOUT,
  dateLayout,
  partAtCaret,
  partRange,
  readTypedDay,
  stepDay,
  writeDay,
  type DatePart,
} from "./date-entry";

describe("regional date layouts", () => {
  it.each<[string | undefined, string, string]>([
    [undefined, "2027-01-02", "YYYY-MM-DD"],
    ["en-US", "01/02/2027", "MM/DD/YYYY"],
    ["en-GB", "02/01/2027", "DD/MM/YYYY"],
    ["de-DE", "02.01.2027", "DD.MM.YYYY"],
    ["cs-CZ", "02.01.2027", "DD.MM.YYYY"],
    ["nl-NL", "02-01-2027", "DD-MM-YYYY"],
    ["sv-SE", "2027-01-02", "YYYY-MM-DD"],
    ["ja-JP", "2027/01/02", "YYYY/MM/DD"],
  ])("%s writes 2027-01-02 as %s", (locale, written, pattern) => {
    const layout = dateLayout(locale);
    expect(writeDay("2027-01-02", layout)).toBe(written);
    expect(layout.pattern).toBe(pattern);
    expect(readTypedDay(written, layout)).toBe("2027-01-02");
  });
});

describe("reading typed days", () => {
  const us = dateLayout("en-US");
  const de = dateLayout("de-DE");
  it.each<[string, ReturnType<typeof dateLayout>, string | null]>([
    ["", de, ""],
    ["   ", de, ""],
    ["2027-01-02", de, "2027-01-02"], // ISO in every region
    ["2027-1-2", us, "2027-01-02"],
    ["2.1.2027", de, "2027-01-02"],
    ["2/1/2027", de, "2027-01-02"], // any separator
    ["2 1 2027", de, "2027-01-02"],
    ["02.01.27", de, "2027-01-02"], // two-digit years are this century's
    ["02012027", de, "2027-01-02"], // digits alone in the region's order
    ["01022027", us, "2027-01-02"],
    ["20270102", ISO_LAYOUT, "2027-01-02"],
    ["010227", us, "2027-01-02"],
    ["1/2/2027", us, "2027-01-02"], // the US order: month first
    ["13/2/2027", us, null],
    ["29.02.2027", de, null], // not a leap year
    ["29.02.2028", de, "2028-02-29"],
    ["31.04.2027", de, null],
    ["2.1.", de, null], // no year
    ["2.1.202", de, null],
    ["0201202", de, null],
    ["2027-13-01", de, null],
    ["tomorrow", de, null],
  ])("%j in %o", (text, layout, day) => {
    expect(readTypedDay(text, layout)).toBe(day);
  });
});

describe("the part under the caret", () => {
  const de = dateLayout("de-DE");
  it.each<[string, number, DatePart]>([
    ["02.01.2027", 0, "day"],
    ["02.01.2027", 2, "day"],
    ["02.01.2027", 4, "month"],
    ["02.01.2027", 8, "year"],
    ["02.01.2027", 10, "year"],
    ["2027-01-02", 1, "year"], // ISO text in a day-first region reads in ISO's order
    ["2027-01-02", 9, "day"],
    ["2.1", 3, "month"],
    ["", 0, "day"],
  ])("%s at %i is the %s", (text, caret, part) => {
    expect(partAtCaret(text, caret, de)).toBe(part);
  });

  it("selects each part where the written day has it", () => {
    const us = dateLayout("en-US");
    const written = writeDay("2027-01-02", us);
    const slice = (part: DatePart) => written.slice(...partRange(us, part));
    expect([slice("month"), slice("day"), slice("year")]).toEqual(["01", "02", "2027"]);
  });
});

describe("stepping one part", () => {
  it.each<[string, DatePart, number, string]>([
    ["2027-01-31", "day", 1, "2027-02-01"],
    ["2027-01-01", "day", -1, "2026-12-31"],
    ["2027-01-31", "month", 1, "2027-02-28"], // a month's end is kept short
    ["2027-12-15", "month", 1, "2028-01-15"],
    ["2028-02-29", "year", 1, "2029-02-28"],
    ["2027-03-10", "year", -1, "2026-03-10"],
  ])("%s %s %i is %s", (day, part, n, next) => {
    expect(stepDay(day, part, n)).toBe(next);
  });
});
