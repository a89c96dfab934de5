// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { txnRow as txn } from "../../money/test-support";
import { OverlayStack } from "../../ui/overlay-stack";
import { OverlayProvider } from "../../ui/overlays";
import { KeyboardLayer } from "./KeyboardLayer";
import type { WorkspaceCommands } from "./workspace-commands";

afterEach(cleanup);

const rows = [
  txn({ date: "2026-03-02", amount: "42.10", tags: "work" }, { id: "note:a", title: "Groceries run" }),
  txn({ date: "2026-03-01", entryType: "Income", amount: "2000.00" }, { id: "note:b", title: "Salary" }),
];

function setup(commands: Partial<WorkspaceCommands> = {}, options: { inert?: boolean } = {}) {
  const stack = new OverlayStack();
  const user = userEvent.setup();
  render(
    <OverlayProvider stack={stack}>
      <div inert={options.inert}>
        <div data-tab-pane="1">
          <button type="button">Pane button</button>
          <input aria-label="Memo" />
          <div data-note-editor="">
            <input aria-label="Amount" />
          </div>
        </div>
        <KeyboardLayer commands={commands} transactions={() => rows} />
      </div>
    </OverlayProvider>,
  );
  const button = screen.getByRole("button", { name: "Pane button" });
  const memo = screen.getByRole("textbox", { name: "Memo" });
  return { stack, user, button, memo };
}

/** fireEvent returns false when a listener prevented the default. */
const press = (target: Element, init: KeyboardEventInit) => !fireEvent.keyDown(target, init);

const palette = () => screen.queryByRole("dialog", { name: "Search ledger and commands" });
const help = () => screen.queryByRole("dialog", { name: "Keyboard shortcuts" });

describe("keyboard layer: palette", () => {
  it("opens on Ctrl+K, wraps through the results, opens the chosen transaction and returns the focus", async () => {
    const openTransaction = vi.fn();
    const { button } = setup({ openTransaction, state: { activePane: 2 } });
    button.focus();
    expect(press(button, { key: "k", ctrlKey: true })).toBe(true);
    const dialog = palette()!;
    const field = within(dialog).getByRole("combobox", { name: "Search ledger and commands" });
    await waitFor(() => expect(document.activeElement).toBe(field));
    const options = within(dialog).getAllByRole("option");
    // Only what the frame can do is listed: the help, always, beside the transactions.
    expect(options.map((o) => o.textContent)).toEqual([
      expect.stringContaining("Groceries run"),
      expect.stringContaining("Salary"),
      "Keyboard shortcutsF1",
    ]);
    fireEvent.keyDown(field, { key: "ArrowUp" });
    expect(field.getAttribute("aria-activedescendant")).toBe("money-search-2");
    fireEvent.keyDown(field, { key: "ArrowDown" });
    fireEvent.keyDown(field, { key: "ArrowDown" });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(palette()).toBeNull());
    expect(openTransaction).toHaveBeenCalledWith("note:b", 2);
    await waitFor(() => expect(document.activeElement).toBe(button));
  }, 20_000);

  it("closes on Ctrl+K while open and on Escape, but not while a result runs", async () => {
    let finish = () => {};
    const lock = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { button } = setup({ lock });
    press(button, { key: "k", ctrlKey: true });
    const field = within(palette()!).getByRole("combobox");
    expect(press(field, { key: "k", ctrlKey: true })).toBe(true);
    expect(palette()).toBeNull();

    press(button, { key: "k", ctrlKey: true });
    const again = within(palette()!).getByRole("combobox");
    fireEvent.change(again, { target: { value: "lock" } });
    fireEvent.keyDown(again, { key: "Enter" });
    await waitFor(() => expect(again).toHaveProperty("disabled", true));
    press(document.body, { key: "Escape" });
    expect(palette()).not.toBeNull();
    await act(async () => finish());
    await waitFor(() => expect(palette()).toBeNull());
    press(button, { key: "k", ctrlKey: true });
    press(within(palette()!).getByRole("combobox"), { key: "Escape" });
    expect(palette()).toBeNull();
  }, 20_000);

  it("lists commands by what the frame can do and the state it is in", () => {
    const { button } = setup({
      openSettings: vi.fn(),
      toggleSplit: vi.fn(),
      toggleFocusMode: vi.fn(),
      openView: vi.fn(),
      toggleDetails: vi.fn(),
      addFiles: vi.fn(),
      lock: vi.fn(),
      state: { splitOpen: true, focusMode: true, activeRecord: true, activePane: 2 },
    });
    press(button, { key: "k", ctrlKey: true });
    fireEvent.change(within(palette()!).getByRole("combobox"), { target: { value: "zz-no-row" } });
    fireEvent.change(within(palette()!).getByRole("combobox"), { target: { value: "" } });
    const labels = within(palette()!)
      .getAllByRole("option")
      .slice(rows.length)
      .map((o) => o.querySelector(".command-palette-title")?.textContent);
    expect(labels).toEqual([
      "Settings",
      "Keyboard shortcuts",
      "Overview",
      "Expenses",
      "Income",
      "Budgets",
      "Recurring",
      "Accounts",
      "Open register",
      "Forecast",
      "Open reports",
      "Rules",
      "Open deleted entries",
      "Close split view",
      "Exit focus mode",
      "Entry details",
      // "Add files" belongs to pane 1 only.
      "Lock",
    ]);
  });

  it("opens the help from the palette and gives the focus back to where it was before both", async () => {
    const { button } = setup();
    button.focus();
    press(button, { key: "k", ctrlKey: true });
    const field = within(palette()!).getByRole("combobox");
    fireEvent.change(field, { target: { value: "keyboard" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(help()).not.toBeNull());
    expect(palette()).toBeNull();
    const search = within(help()!).getByRole("searchbox", { name: "Find a keyboard shortcut" });
    await waitFor(() => expect(document.activeElement).toBe(search));
    press(search, { key: "Escape" });
    expect(help()).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(button));
  }, 20_000);
});

describe("keyboard layer: shortcuts", () => {
  it("runs undo and redo (Ctrl+Shift+Z and Ctrl+Y) outside text fields only", () => {
    const undo = vi.fn();
    const redo = vi.fn();
    const { button, memo } = setup({ undo, redo });
    expect(press(button, { key: "z", ctrlKey: true })).toBe(true);
    expect(press(button, { key: "Z", ctrlKey: true, shiftKey: true })).toBe(true);
    expect(press(button, { key: "y", ctrlKey: true })).toBe(true);
    expect([undo.mock.calls.length, redo.mock.calls.length]).toEqual([1, 2]);

    for (const init of [
      { key: "z", ctrlKey: true },
      { key: "Z", ctrlKey: true, shiftKey: true },
      { key: "y", ctrlKey: true },
    ]) {
      expect(press(memo, init)).toBe(false);
    }
    expect([undo.mock.calls.length, redo.mock.calls.length]).toEqual([1, 2]);
  });

  it.each([
    ["a declining command lets the key through", { key: "2", ctrlKey: true }, false],
    [
      "a command the frame lacks lets the key through",
      { key: "\\", code: "Backslash", ctrlKey: true },
      false,
    ],
    ["composing text is left alone", { key: "k", ctrlKey: true, isComposing: true }, false],
    ["a dead key is left alone", { key: "Dead", ctrlKey: true }, false],
    ["F6 runs the region move", { key: "F6" }, true],
  ])("%s", (_, init, prevented) => {
    const moveRegion = vi.fn();
    const { button } = setup({ focusPane: (pane) => (pane === 2 ? false : undefined), moveRegion });
    expect(press(button, init)).toBe(prevented);
  });

  it("F2 focuses the description from a pane's button or the editor's fields, not from another field", () => {
    const renameTransaction = vi.fn();
    const { button, memo } = setup({ renameTransaction });
    expect(press(button, { key: "F2" })).toBe(true);
    expect(press(screen.getByRole("textbox", { name: "Amount" }), { key: "F2" })).toBe(true);
    expect(press(memo, { key: "F2" })).toBe(false);
    expect(renameTransaction).toHaveBeenCalledTimes(2);
  });

  it("an open menu swallows shortcuts without running them: F1 does nothing", () => {
    const undo = vi.fn();
    const { stack, button } = setup({ undo });
    const menu = stack.open("menu", () => undefined);
    expect(press(button, { key: "F1" })).toBe(true);
    expect(press(button, { key: "z", ctrlKey: true })).toBe(true);
    expect(help()).toBeNull();
    expect(undo).not.toHaveBeenCalled();
    stack.remove(menu);
    // A tooltip is not in the way.
    stack.open("tooltip", () => undefined);
    press(button, { key: "z", ctrlKey: true });
    expect(undo).toHaveBeenCalledOnce();
  });

  it("ignores every key while the workspace area is inert", () => {
    const undo = vi.fn();
    setup({ undo }, { inert: true });
    expect(press(document.body, { key: "z", ctrlKey: true })).toBe(false);
    expect(press(document.body, { key: "k", ctrlKey: true })).toBe(false);
    expect(undo).not.toHaveBeenCalled();
    expect(palette()).toBeNull();
  });

  it("Escape closes the top overlay before the settings, and the settings last", () => {
    const closeSettings = vi.fn();
    const { stack } = setup({ closeSettings, state: { settingsOpen: true } });
    const closeMenu = vi.fn();
    stack.open("menu", closeMenu);
    press(document.body, { key: "Escape" });
    expect(closeMenu).toHaveBeenCalledOnce();
    expect(closeSettings).not.toHaveBeenCalled();
  });

  it("Escape closes the settings when nothing else is open", () => {
    const closeSettings = vi.fn();
    setup({ closeSettings, state: { settingsOpen: true } });
    expect(press(document.body, { key: "Escape" })).toBe(true);
    expect(closeSettings).toHaveBeenCalledOnce();
  });

  it("a failing command is reported; Ctrl+N starts one expense at a time", async () => {
    const reportFailure = vi.fn();
    let finish = () => {};
    const addExpense = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const openOverview = vi.fn(() => Promise.reject(new Error("An edit is still saving. Try again.")));
    const { button } = setup({ addExpense, openOverview, reportFailure });
    press(button, { key: "n", ctrlKey: true });
    press(button, { key: "N", ctrlKey: true, shiftKey: true });
    expect(addExpense).toHaveBeenCalledOnce();
    await act(async () => finish());
    press(button, { key: "n", ctrlKey: true });
    expect(addExpense).toHaveBeenCalledTimes(2);

    press(button, { key: "a", ctrlKey: true, altKey: true });
    await waitFor(() =>
      expect(reportFailure).toHaveBeenCalledWith("Error: An edit is still saving. Try again."),
    );
  });

  it.each([
    ["Ctrl+Alt+A", { key: "a", ctrlKey: true, altKey: true }, "Error: Blocked."],
    ["F2", { key: "F2" }, "Error: Blocked."],
    ["Ctrl+,", { key: ",", code: "Comma", ctrlKey: true }, "Blocked."],
  ])("a failure of %s is reported in its own form", async (_name, key, text) => {
    const reportFailure = vi.fn();
    const blocked = () => Promise.reject(new Error("Blocked."));
    const { button } = setup({
      openOverview: blocked,
      renameTransaction: blocked,
      openSettings: blocked,
      reportFailure,
    });
    press(button, key);
    await waitFor(() => expect(reportFailure).toHaveBeenCalledWith(text));
  });
});
