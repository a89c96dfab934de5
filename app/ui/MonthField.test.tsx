// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { readTypedMonth, monthLayout, stepMonth } from "../dates/month-entry";
import { MonthField } from "./MonthField";

afterEach(cleanup);

function Harness({ locale }: { locale: string | undefined }) {
  const [value, setValue] = useState("2027-01");
  const [taken, setTaken] = useState<string[]>([]);
  return (
    <>
      <label>
        Month
        <MonthField
          value={value}
          locale={locale}
          onChange={(month) => {
            setValue(month);
            setTaken((list) => [...list, month]);
          }}
        />
      </label>
      <output aria-label="Taken">{taken.join(",")}</output>
      <button type="button" onClick={() => setValue("2026-06")}>
        Next
      </button>
    </>
  );
}

const field = () => screen.getByRole("textbox", { name: "Month" }) as HTMLInputElement;
const taken = () => screen.getByRole("status", { name: "Taken" }).textContent;

describe("reading a typed month", () => {
  it.each<[string | undefined, string, boolean, string | null]>([
    [undefined, "2026-03", false, "2026-03"],
    [undefined, "2026-1", false, null], // on the way to "2026-12": not yet January
    [undefined, "2026-1", true, "2026-01"],
    [undefined, "2026-13", true, null],
    [undefined, "03.2026", true, null], // under System only the year comes first
    ["de-DE", "03.2026", false, "2026-03"],
    ["de-DE", "3.2026", false, "2026-03"],
    ["de-DE", "3.202", true, null],
    ["de-DE", "2026-03", false, "2026-03"], // ISO in every region
    ["en-US", "03/2026", false, "2026-03"],
    ["ja-JP", "2026/03", false, "2026-03"],
  ])("%s reads %j (caret gone: %s) as %j", (locale, text, whole, month) => {
    expect(readTypedMonth(text, monthLayout(locale), whole)).toBe(month);
  });

  it.each([
    ["2027-01", -1, "2026-12"],
    ["2026-12", 1, "2027-01"],
    ["2027-05", 12, "2028-05"],
  ])("steps %s by %i to %s", (month, n, next) => {
    expect(stepMonth(month, n)).toBe(next);
  });
});

describe("month field", () => {
  it("keeps the typist's text, takes only whole months, and shows the month again on leaving", async () => {
    const user = userEvent.setup();
    render(<Harness locale={undefined} />);
    await user.tripleClick(field());
    await user.keyboard("2026-13");
    expect(field().value).toBe("2026-13");
    expect(taken()).toBe("");
    await user.tab();
    expect(field().value).toBe("2027-01");
    await user.tripleClick(field());
    await user.keyboard("2026-12");
    expect(taken()).toBe("2026-12");
  });

  it("writes the region's order, steps by Up and Down, and follows a month set from outside", async () => {
    const user = userEvent.setup();
    render(<Harness locale="de-DE" />);
    expect(field().value).toBe("01.2027");
    await user.click(field());
    await user.keyboard("{ArrowDown}{ArrowDown}{ArrowUp}");
    expect(field().value).toBe("12.2026");
    expect(taken()).toBe("2026-12,2026-11,2026-12");
    await user.click(screen.getByRole("button", { name: "Next" }));
    expect(field().value).toBe("06.2026");
  });
});
