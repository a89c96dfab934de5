import { describe, expect, it } from "vitest";
import { COMMANDS, keysOf, labelOf, paletteList, stateOf, type Command } from "./commands";
import { combinationFromShortcut } from "./key-combination";
import { ariaKeyShortcuts, keyHint } from "../../ui/key-hints";
import type { WorkspaceCommands } from "./workspace-commands";

const run = () => {};
/** A frame that can do everything the palette may list. */
const everything: WorkspaceCommands = {
  openSettings: run,
  addExpense: run,
  addIncome: run,
  toggleSplit: run,
  toggleFocusMode: run,
  toggleDetails: run,
  openView: run,
  fillBudgets: run,
  threePanes: run,
  addPane: run,
  openInNewWindow: run,
  addFiles: run,
  openOutline: run,
  openHistory: run,
  backUp: run,
  restoreBackup: run,
  lock: run,
  switchTheme: run,
};

/** Commands that claim the same key within one scope: "scope key: a, b". */
function keyClashes(commands: readonly Command[]): string[] {
  const owners = new Map<string, string[]>();
  for (const command of commands) {
    if (!command.keys) continue;
    for (const key of keysOf(command)) {
      const slot = `${command.keys.scope} ${combinationFromShortcut(key)}`;
      owners.set(slot, [...(owners.get(slot) ?? []), command.id]);
    }
  }
  return [...owners].filter(([, ids]) => ids.length > 1).map(([slot, ids]) => `${slot}: ${ids.join(", ")}`);
}

describe("command registry", () => {
  it("gives every command a distinct id, a label and an icon", () => {
    const ids = COMMANDS.map((c) => c.id);
    expect(new Set(ids).size).toBe(ids.length);
    const unnamed = COMMANDS.filter((c) => !labelOf(c, stateOf(everything)) || !c.icon);
    expect(unnamed.map((c) => c.id)).toEqual([]);
  });

  it("lets no two commands claim one key in one scope", () => {
    expect(keyClashes(COMMANDS)).toEqual([]);
    // The check itself: an alias that repeats another command's key is caught.
    const clash: Command = {
      id: "again",
      label: "Again",
      icon: "history",
      keys: { key: "Mod-y", scope: "workspace" },
      palette: false,
      failure: "key",
    };
    expect(keyClashes([...COMMANDS, clash])).toEqual(["workspace mod+y: redo, again"]);
  });

  it("lists the palette's commands in their fixed order with their hints", () => {
    expect(paletteList(everything).map((c) => (c.hint ? `${c.label} [${c.hint}]` : c.label))).toEqual([
      "Settings",
      "Keyboard shortcuts [F1]",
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
      "Add expense",
      "Add income",
      "Copy last month's budgets",
      "Budget from the 3-month average",
      "Three panes",
      "Open transaction in pane",
      "Split view [Ctrl/⌘ Shift \\]",
      "Enter focus mode [Ctrl/⌘ \\]",
      "Back up",
      "Restore backup",
      "Lock [Ctrl/⌘ Shift L]",
      "Switch colour theme",
    ]);
  });

  it.each([
    [
      "pane 1 with a transaction",
      { activeRecord: true },
      ["Open in new window", "Entry details", "Add files", "Outline", "History"],
    ],
    [
      "pane 2 with a transaction, without windows",
      { activeRecord: true, activePane: 2 as const },
      ["Entry details", "Outline", "History"],
    ],
    ["a pane without a transaction (an account, a view)", { activeRecord: false }, []],
  ])("offers the transaction commands for %s", (name, state, expected) => {
    const frame = name.includes("without windows")
      ? { ...everything, openInNewWindow: undefined }
      : everything;
    const labels = paletteList({ ...frame, state }).map((c) => c.label);
    expect(labels.slice(labels.indexOf("Enter focus mode") + 1, labels.indexOf("Back up"))).toEqual(expected);
  });

  it("names the split and focus commands by their state, and leaves out what the frame cannot do", () => {
    const labels = paletteList({
      ...everything,
      openSettings: undefined,
      state: { splitOpen: true, focusMode: true },
    }).map((c) => c.label);
    expect(labels).toContain("Close split view");
    expect(labels).toContain("Exit focus mode");
    expect(labels).not.toContain("Settings");
  });
});

describe("key hints", () => {
  it.each([
    ["Mod-Shift-\\", "long", false, "Ctrl + Shift + \\"],
    ["Mod-Shift-\\", "long", true, "⌘ + Shift + \\"],
    ["Mod-Alt-Shift-f", "long", true, "⌘ + ⌥ + Shift + F"],
    ["Shift-F6", "long", false, "Shift + F6"],
    ["Mod-Shift-z", "short", false, "Ctrl⇧Z"],
    ["Mod-Shift-z", "short", true, "⌘⇧Z"],
    ["Alt-Enter", "short", true, "⌥↵"],
    ["Mod-k", "any", false, "Ctrl/⌘ K"],
    ["Mod-Shift-l", "any", true, "Ctrl/⌘ Shift L"],
    ["F1", "any", false, "F1"],
  ] as const)("%s in the %s form (Apple: %s) reads %s", (key, form, apple, text) => {
    expect(keyHint(key, form, apple)).toBe(text);
  });

  it("shows a missing key as a dash", () => {
    expect(keyHint(undefined, "long")).toBe("—");
  });

  it.each([
    ["Mod-k", "Control+K Meta+K"],
    ["Mod-Shift-\\", "Control+Shift+\\ Meta+Shift+\\"],
    ["F1", "F1"],
  ])("names %s for aria-keyshortcuts as %s", (key, text) => {
    expect(ariaKeyShortcuts(key)).toBe(text);
  });
});
