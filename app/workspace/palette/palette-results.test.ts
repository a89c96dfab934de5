import { describe, expect, it } from "vitest";
import { txnRow as txn } from "../../money/test-support";
import { paletteList } from "./commands";
import { moveActive, paletteFooter, paletteResults } from "./palette-results";

function dayOf(i: number): string {
  const d = new Date(Date.UTC(2026, 0, 1) + i * 86_400_000);
  return d.toISOString().slice(0, 10);
}

describe("palette results", () => {
  const rows = Array.from({ length: 150 }, (_, i) =>
    txn({ date: dayOf(i), tags: i % 50 === 0 ? "work" : "" }, { id: `note:t-${i}`, title: `Payment ${i}` }),
  );
  const run = () => {};
  const commands = paletteList({
    openSettings: run,
    addExpense: run,
    threePanes: run,
    addPane: run,
    lock: run,
  });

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
