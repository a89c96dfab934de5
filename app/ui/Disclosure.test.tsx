// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { Disclosure } from "./Disclosure";

afterEach(cleanup);

describe("disclosure", () => {
  it("toggles the region it controls and keeps field values while closed", async () => {
    const user = userEvent.setup();
    render(
      <Disclosure title="Memo" note="Optional">
        <textarea aria-label="Memo text" />
      </Disclosure>,
    );
    const button = screen.getByRole("button", { name: /Memo/ });
    expect(button.getAttribute("aria-expanded")).toBe("false");
    const region = document.getElementById(button.getAttribute("aria-controls")!)!;
    expect(region.hidden).toBe(true);
    await user.click(button);
    expect(button.getAttribute("aria-expanded")).toBe("true");
    expect(screen.getByRole("region", { name: /Memo/ })).toBe(region);
    await user.type(screen.getByRole("textbox", { name: "Memo text" }), "Paid in cash");
    await user.keyboard("{Shift>}{Tab}{/Shift}{Enter}");
    expect(region.hidden).toBe(true);
    await user.click(button);
    expect((screen.getByRole("textbox", { name: "Memo text" }) as HTMLTextAreaElement).value).toBe(
      "Paid in cash",
    );
  });

  it("follows a controlled open state", async () => {
    const user = userEvent.setup();
    function Memo() {
      const [memo, setMemo] = useState("");
      const [open, setOpen] = useState(false);
      // Stays open whenever there is text, as the memo field does.
      return (
        <>
          <button type="button" onClick={() => setMemo("Note")}>
            Fill
          </button>
          <Disclosure title="Memo" open={open || memo !== ""} onOpenChange={setOpen}>
            {memo}
          </Disclosure>
        </>
      );
    }
    render(<Memo />);
    const toggle = screen.getByRole("button", { name: "Memo" });
    await user.click(toggle);
    expect(toggle.getAttribute("aria-expanded")).toBe("true");
    await user.click(toggle);
    expect(toggle.getAttribute("aria-expanded")).toBe("false");
    await user.click(screen.getByRole("button", { name: "Fill" }));
    expect(toggle.getAttribute("aria-expanded")).toBe("true");
  });
});
