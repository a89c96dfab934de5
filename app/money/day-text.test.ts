import { afterEach, describe, expect, it } from "vitest";
import { setDisplayLocale } from "./amounts";
import { shownDay } from "./day-text";

afterEach(() => setDisplayLocale(undefined));

describe("days as lists show them", () => {
  it.each<[string | undefined, string, string]>([
    [undefined, "2027-01-02", "2027-01-02"], // the system's own format keeps the stored text
    ["de-DE", "2027-01-02", "02.01.2027"],
    ["en-US", "2027-01-02", "01/02/2027"],
    ["ja-JP", "2027-01-02", "2027/01/02"],
    ["de-DE", "", ""],
    ["de-DE", "2027-02-30", "2027-02-30"], // no day: shown as it is
  ])("%s shows %j as %j", (locale, day, text) => {
    expect(shownDay(day, locale)).toBe(text);
  });

  it("follows the region the amounts follow", () => {
    setDisplayLocale("en-GB");
    expect(shownDay("2027-01-02")).toBe("02/01/2027");
  });
});
