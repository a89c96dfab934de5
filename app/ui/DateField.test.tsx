// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { DateField } from "./DateField";

afterEach(cleanup);

function Harness({ initial = "", locale }: { initial?: string; locale: string | undefined }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <label htmlFor="day">Date</label>
      <DateField id="day" value={value} onChange={setValue} locale={locale} today="2027-01-02" />
      <output aria-label="Stored">{value}</output>
      <button type="button" onClick={() => setValue("2026-12-24")}>
        Reset
      </button>
    </>
  );
}

const field = () => screen.getByRole("textbox", { name: "Date" }) as HTMLInputElement;
const stored = () => screen.getByRole("status", { name: "Stored" }).textContent;

describe("date field", () => {
  it("takes the region's typed order and ISO, and writes the day back in the region's order", async () => {
    const user = userEvent.setup();
    render(<Harness locale="de-DE" />);
    expect(field().placeholder).toBe("DD.MM.YYYY");
    await user.type(field(), "2.1.27");
    expect(field().value).toBe("2.1.27"); // nothing rewritten while typing
    expect(stored()).toBe("2027-01-02");
    await user.tab();
    expect(field().value).toBe("02.01.2027");
    await user.clear(field());
    await user.type(field(), "2027-03-04");
    expect(stored()).toBe("2027-03-04");
    await user.click(screen.getByRole("button", { name: "Reset" }));
    expect(field().value).toBe("24.12.2026");
  });

  it("says what is wrong with text that names no day, once the caret leaves it", async () => {
    const user = userEvent.setup();
    render(<Harness locale="en-US" />);
    await user.type(field(), "13/01/2027");
    expect(screen.queryByText("Enter a valid date")).toBeNull();
    expect(stored()).toBe("13/01/2027"); // the form's own check refuses it too
    await user.tab();
    expect(field().getAttribute("aria-invalid")).toBe("true");
    expect(field().getAttribute("aria-describedby")).toBe(screen.getByText("Enter a valid date").id);
    await user.clear(field());
    await user.type(field(), "01/13/2027");
    expect(field().getAttribute("aria-invalid")).toBeNull();
    expect(stored()).toBe("2027-01-13");
  });

  it("moves the part under the caret with Up and Down", async () => {
    const user = userEvent.setup();
    render(<Harness locale="en-US" initial="2027-01-31" />);
    field().focus();
    field().setSelectionRange(0, 0); // the month
    await user.keyboard("{ArrowUp}");
    expect(stored()).toBe("2027-02-28");
    expect(field().value).toBe("02/28/2027");
    expect([field().selectionStart, field().selectionEnd]).toEqual([0, 2]);
    field().setSelectionRange(4, 4); // the day
    await user.keyboard("{ArrowUp}");
    expect(stored()).toBe("2027-03-01");
    field().setSelectionRange(8, 8); // the year
    await user.keyboard("{ArrowDown}");
    expect(stored()).toBe("2026-03-01");
  });

  it("starts an empty field on today with an arrow", async () => {
    const user = userEvent.setup();
    render(<Harness locale={undefined} />);
    field().focus();
    await user.keyboard("{ArrowDown}");
    expect(field().value).toBe("2027-01-02");
    expect(stored()).toBe("2027-01-02");
  });

  it("opens a calendar that is used by keyboard alone and gives the caret back", async () => {
    const user = userEvent.setup();
    render(<Harness locale="en-GB" initial="2027-01-30" />);
    field().focus();
    await user.keyboard("{Alt>}{ArrowDown}{/Alt}");
    const dialog = screen.getByRole("dialog", { name: "Choose date" });
    expect(screen.getByRole("grid", { name: "January 2027" })).toBeTruthy();
    expect(document.activeElement?.getAttribute("aria-label")).toMatch(/^Saturday,? 30 January 2027$/);
    await user.keyboard("{ArrowDown}"); // a week on, into February
    expect(screen.getByRole("grid", { name: "February 2027" })).toBeTruthy();
    await user.keyboard("{ArrowLeft}{Enter}");
    expect(stored()).toBe("2027-02-05");
    expect(field().value).toBe("05/02/2027");
    expect(document.activeElement).toBe(field());
    expect(dialog.isConnected).toBe(false);

    await user.click(screen.getByRole("button", { name: "Choose date" }));
    expect(screen.getByRole("button", { name: "Choose date" }).getAttribute("aria-expanded")).toBe("true");
    await user.keyboard("{PageUp}{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(field());
    expect(stored()).toBe("2027-02-05");
  });
});
