// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { txnRow as txn } from "../../money/test-support";
import { OverlayProvider } from "../../ui/overlays";
import { CommandPalette } from "./CommandPalette";
import type { PaletteCommand } from "./palette-results";

afterEach(cleanup);

const rows = [
  txn({ date: "2026-03-02", amount: "42.10", currency: "EUR" }, { id: "note:a", title: "Groceries run" }),
  txn(
    { date: "2026-03-01", entryType: "Income", amount: "2000.00", currency: "EUR" },
    { id: "note:b", title: "Salary" },
  ),
];
const commands: PaletteCommand[] = [
  { id: "keyboard-help", label: "Keyboard shortcuts", icon: "keyboard", hint: "F1" },
  { id: "lock", label: "Lock", icon: "lock" },
];

function renderPalette(onOpen = vi.fn(), onCommand = vi.fn()) {
  const onClose = vi.fn();
  render(
    <OverlayProvider>
      <CommandPalette
        rows={rows}
        commands={commands}
        onOpen={onOpen}
        onCommand={onCommand}
        onClose={onClose}
      />
    </OverlayProvider>,
  );
  const dialog = screen.getByRole("dialog", { name: "Search ledger and commands" });
  const field = within(dialog).getByRole("combobox", { name: "Search ledger and commands" });
  return { dialog, field, onOpen, onCommand, onClose };
}

describe("command palette", () => {
  it("lists transactions then commands, moves the active result with wrap-around and runs it", async () => {
    const { dialog, field, onOpen, onClose } = renderPalette();
    await waitFor(() => expect(document.activeElement).toBe(field));
    const options = within(dialog).getAllByRole("option");
    expect(options.map((o) => o.textContent)).toEqual([
      expect.stringContaining("Groceries run"),
      expect.stringContaining("Salary"),
      expect.stringContaining("Keyboard shortcutsF1"),
      expect.stringContaining("LockCommand"),
    ]);
    expect(options[0]?.textContent).toContain("€42.10");
    expect(field.getAttribute("aria-activedescendant")).toBe("money-search-0");
    fireEvent.keyDown(field, { key: "ArrowUp" });
    expect(field.getAttribute("aria-activedescendant")).toBe("money-search-3");
    fireEvent.keyDown(field, { key: "ArrowDown" });
    fireEvent.keyDown(field, { key: "ArrowDown" });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onOpen).toHaveBeenCalledWith("note:b");
  }, 20_000);

  it("typing resets the active result; nothing found says so", () => {
    const { dialog, field } = renderPalette();
    fireEvent.keyDown(field, { key: "ArrowDown" });
    fireEvent.change(field, { target: { value: "lock" } });
    expect(field.getAttribute("aria-activedescendant")).toBe("money-search-0");
    expect(
      within(dialog)
        .getAllByRole("option")
        .map((o) => o.textContent),
    ).toEqual(["LockCommand"]);
    fireEvent.change(field, { target: { value: "no such thing" } });
    expect(within(dialog).queryAllByRole("option")).toHaveLength(0);
    expect(dialog.textContent).toContain("No matching transactions or commands.");
  }, 20_000);

  it("keeps itself open with the message when a command fails", async () => {
    const onCommand = vi.fn().mockRejectedValue(new Error("Up to three panes are open."));
    const { dialog, field, onClose } = renderPalette(vi.fn(), onCommand);
    fireEvent.change(field, { target: { value: "lock" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect((await within(dialog).findByRole("alert")).textContent).toBe("Up to three panes are open.");
    expect(onClose).not.toHaveBeenCalled();
    expect(onCommand).toHaveBeenCalledWith("lock");
  }, 20_000);
});
