import { describe, expect, it } from "vitest";
import { txnRow as txn } from "../../money/test-support";
import {
  moveActive,
  paletteCommands,
  paletteFooter,
  paletteResults,
  type PaletteContext,
} from "./palette-results";

const context: PaletteContext = {
  hasSettings: true,
  splitOpen: false,
  focusMode: false,
  activeRecord: false,
  activePane: 1,
  canOpenWindows: true,
  hostCommands: [{ id: "lock", label: "Lock", icon: "lock", hint: "Ctrl/⌘ Shift L" }],
};

function dayOf(i: number): string {
  const d = new Date(Date.UTC(2026, 0, 1) + i * 86_400_000);
  return d.toISOString().slice(0, 10);
}

describe("palette commands", () => {
  it("lists the fixed order, then the host's commands", () => {
    expect(paletteCommands(context).map((c) => c.label)).toEqual([
      "Settings",
      "Keyboard shortcuts",
      "Overview",
      "Expenses",
      "Income",
      "Budgets",
      "Recurring",
      "Accounts",
      "Forecast",
      "Open reports",
      "Rules",
      "Add expense",
      "Add income",
      "Three panes",
      "Open transaction in pane",
      "Split view",
      "Enter focus mode",
      "Lock",
    ]);
  });

  it.each([
    [
      "pane 1 with a transaction",
      { activeRecord: true },
      ["Open in new window", "Entry details", "Add files", "Outline", "History"],
    ],
    [
      "pane 2 without windows",
      { activeRecord: true, activePane: 2 as const, canOpenWindows: false },
      ["Entry details", "Outline", "History"],
    ],
    ["no transaction", {}, []],
  ])("adds the transaction commands for %s", (_, extra, expected) => {
    const labels = paletteCommands({ ...context, ...extra }).map((c) => c.label);
    expect(labels.slice(17, -1)).toEqual(expected);
  });

  it("names the split and focus commands by their state", () => {
    const labels = paletteCommands({ ...context, splitOpen: true, focusMode: true, hasSettings: false }).map(
      (c) => c.label,
    );
    expect(labels).toContain("Close split view");
    expect(labels).toContain("Exit focus mode");
    expect(labels).not.toContain("Settings");
  });
});

describe("palette results", () => {
  const rows = Array.from({ length: 150 }, (_, i) =>
    txn({ date: dayOf(i), tags: i % 50 === 0 ? "work" : "" }, { id: `note:t-${i}`, title: `Payment ${i}` }),
  );
  const commands = paletteCommands(context);

  it("lists the newest 100 transactions, then every command, and says so in the footer", () => {
    const results = paletteResults(rows, commands, "");
    const transactions = results.filter((r) => r.kind === "transaction");
    expect(transactions).toHaveLength(100);
    expect(transactions[0]?.kind === "transaction" && transactions[0].row.record.id).toBe("note:t-149");
    expect(results.slice(100).map((r) => r.kind === "command" && r.command.id)).toEqual(
      commands.map((c) => c.id),
    );
    expect(paletteFooter(results)).toBe(
      "↑ ↓ Navigate · Enter Open · Esc Close · Showing first 100 transactions",
    );
  });

  it("a tag search lists the tagged transactions and no command", () => {
    const results = paletteResults(rows, commands, "#work");
    expect(results.map((r) => r.kind === "transaction" && r.row.record.id)).toEqual([
      "note:t-100",
      "note:t-50",
      "note:t-0",
    ]);
    expect(paletteFooter(results)).toBe("↑ ↓ Navigate · Enter Open · Esc Close");
  });

  it("matches commands by label in lower case", () => {
    const results = paletteResults(rows, commands, "PANE");
    expect(results.map((r) => r.kind === "command" && r.command.label)).toEqual([
      "Three panes",
      "Open transaction in pane",
    ]);
  });

  it.each([
    [4, 5, 1, 0],
    [0, 5, -1, 4],
    [0, 0, 1, 0],
    [2, 5, 1, 3],
  ] as const)("from %i of %i moving %i reaches %i", (index, count, direction, expected) => {
    expect(moveActive(index, count, direction)).toBe(expected);
  });
});
