import { describe, expect, it, vi } from "vitest";
import type { MenuEntry } from "../../ui/Menu";
import { menuEntries } from "./command-menus";
import type { WorkspaceCommandState, WorkspaceCommands } from "./workspace-commands";

const run = () => {};
/** A frame of a window that can open windows, with settings and the host's commands. */
const frame: WorkspaceCommands = {
  openSettings: run,
  openHelp: run,
  addExpense: run,
  addIncome: run,
  addPane: run,
  closePane: run,
  toggleFocusMode: run,
  toggleDetails: run,
  openOverview: run,
  openInNewWindow: run,
  addFiles: run,
  openOutline: run,
  openHistory: run,
  deleteTransaction: run,
  backUp: run,
  restoreBackup: run,
  lock: run,
  switchTheme: run,
};

/** Labels, "—" for a divider, "(reason)" after a disabled item and "[key]" after a hint. */
const read = (entries: readonly MenuEntry[]) =>
  entries.map((entry) =>
    entry.kind === "divider"
      ? "—"
      : entry.label +
        (entry.shortcut ? ` [${entry.shortcut}]` : "") +
        (entry.disabledReason ? ` (${entry.disabledReason})` : ""),
  );

const transaction: Partial<WorkspaceCommandState> = { activeRecord: true, recordShown: true };
const account: Partial<WorkspaceCommandState> = { activeRecord: false, recordShown: true };

describe("menus from the command registry", () => {
  it("lists a pane's menu in its fixed order, naming the state and disabling a fourth pane", () => {
    const entries = menuEntries(
      "pane",
      { ...frame, state: { ...transaction, activePane: 2, panesFull: true, focusMode: true } },
      vi.fn(),
    );
    expect(read(entries)).toEqual([
      "Add expense",
      "Open new pane (Up to three panes are open.)",
      "Open transaction in new window",
      "Close pane",
      "Exit focus mode",
      "Keyboard shortcuts [F1]",
      "Money overview",
      "Settings",
      "Back up",
      "Lock",
    ]);
  });

  it("leaves out of a pane's menu what that pane and frame cannot do", () => {
    const entries = menuEntries(
      "pane",
      { ...frame, closePane: undefined, openInNewWindow: undefined, backUp: undefined },
      vi.fn(),
    );
    expect(read(entries)).toEqual([
      "Add expense",
      "Open new pane",
      "Enter focus mode",
      "Keyboard shortcuts [F1]",
      "Money overview",
      "Settings",
      "Lock",
    ]);
  });

  it.each([
    [
      "pane 1's transaction",
      "entry" as const,
      { ...transaction, panesFull: true },
      [
        "Open transaction in pane (Three panes are already open.)",
        "Open in new window",
        "Entry details",
        "—",
        "Attach receipt",
        "History",
        "—",
        "Delete transaction",
      ],
    ],
    [
      "pane 2's transaction",
      "pane-entry" as const,
      { ...transaction, activePane: 2 as const },
      ["Open in new window", "Transaction details", "Attach receipt", "—", "Delete transaction"],
    ],
    // An account has no entry details, files, history or delete question.
    ["pane 1's account", "entry" as const, account, ["Open in new window"]],
    [
      "pane 3's account",
      "pane-entry" as const,
      { ...account, activePane: 3 as const },
      ["Open in new window"],
    ],
  ])("gives %s its entry actions", (_name, menu, state, expected) => {
    expect(read(menuEntries(menu, { ...frame, state }, vi.fn()))).toEqual(expected);
  });

  it("has no entry actions for an account where no window can be opened", () => {
    expect(menuEntries("entry", { ...frame, openInNewWindow: undefined, state: account }, vi.fn())).toEqual(
      [],
    );
  });

  it("shows a failing item's message where its command's failures go", async () => {
    const failed = vi.fn();
    const error = new Error("An edit is still saving. Try again.");
    const entries = menuEntries(
      "pane",
      { ...frame, addPane: () => Promise.reject(error), closePane: () => Promise.reject(error) },
      failed,
    );
    const select = (label: string) =>
      entries.find((entry) => entry.kind !== "divider" && entry.label === label)!;
    for (const label of ["Open new pane", "Close pane"]) {
      const item = select(label);
      if (item.kind !== "divider") item.onSelect();
    }
    await vi.waitFor(() => expect(failed).toHaveBeenCalledTimes(2));
    expect(failed.mock.calls).toEqual([
      ["open-pane", error],
      ["close-pane", error],
    ]);
  });
});
