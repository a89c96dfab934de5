// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { OverlayProvider } from "../../ui/overlays";
import { helpSections } from "./help-sections";
import { KeyboardHelp } from "./KeyboardHelp";

afterEach(cleanup);

describe("help sections", () => {
  it.each([
    ["", false, ["Workspace", "Navigation", "Panes", "Editing", "Lists & menus"]],
    ["panes", false, ["Panes"]],
    ["  REDO ", false, ["Editing"]],
    ["zzz", false, []],
  ])("search %j shows %o", (search, apple, titles) => {
    expect(helpSections(search, apple).map((s) => s.title)).toEqual(titles);
  });

  it("shows the platform's modifier", () => {
    const find = (apple: boolean, label: string) =>
      helpSections("", apple)
        .flatMap((s) => s.entries)
        .find((e) => e.label === label)?.keys;
    expect([find(false, "Toggle split view"), find(true, "Toggle split view")]).toEqual([
      "Ctrl + Shift + \\",
      "⌘ + Shift + \\",
    ]);
    expect(find(true, "Lock protected vault")).toBe("⌘ + Shift + L");
  });

  it("lists an action with two shortcuts once, with both keys", () => {
    const focus = helpSections("focus mode", false)
      .flatMap((s) => s.entries)
      .filter((e) => e.label === "Toggle focus mode");
    expect(focus).toEqual([{ label: "Toggle focus mode", keys: "Ctrl + Alt + Shift + F / Ctrl + \\" }]);
    // Either key finds it.
    expect(helpSections("ctrl + \\", false).flatMap((s) => s.entries.map((e) => e.label))).toContain(
      "Toggle focus mode",
    );
  });
});

function Harness() {
  const [open, setOpen] = useState(false);
  return (
    <OverlayProvider>
      <button type="button" onClick={() => setOpen(true)}>
        Help
      </button>
      {open ? <KeyboardHelp apple={false} onClose={() => setOpen(false)} /> : null}
    </OverlayProvider>
  );
}

describe("keyboard help", () => {
  it("focuses its search, filters, says when nothing matches, and returns the focus on Escape", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    const opener = screen.getByRole("button", { name: "Help" });
    await user.click(opener);
    const dialog = screen.getByRole("dialog", { name: "Keyboard shortcuts" });
    const field = within(dialog).getByRole("searchbox", { name: "Find a keyboard shortcut" });
    await waitFor(() => expect(document.activeElement).toBe(field));

    fireEvent.change(field, { target: { value: "panes" } });
    expect(
      within(dialog)
        .getAllByRole("heading", { level: 3 })
        .map((h) => h.textContent),
    ).toEqual(["Panes"]);
    fireEvent.change(field, { target: { value: "nothing like this" } });
    expect(within(dialog).getByRole("status").textContent).toBe("No shortcuts match.");

    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(opener));
  }, 20_000);
});
