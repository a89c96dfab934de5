// What the command palette lists for a typed text: the first 100 matching transactions,
// titles starting with the text first, then titles with a word starting with it, each newest first, then the commands whose label contains the text, and the footer.
import { shownDay } from "../../money/day-text";
import { rankedMatches } from "../../money/figures";
import type { TransactionRow } from "../../money/transactions";
import type { ListedCommand } from "./commands";

export const PALETTE_TRANSACTION_LIMIT = 100;

/** A command as the palette lists it (see commands.ts). */
export type PaletteCommand = ListedCommand;

export type PaletteResult =
  { kind: "transaction"; row: TransactionRow } | { kind: "command"; command: PaletteCommand };

export function paletteResults(
  rows: readonly TransactionRow[],
  commands: readonly PaletteCommand[],
  query: string,
): PaletteResult[] {
  const text = query.toLowerCase();
  const found = rankedMatches(rows, query, PALETTE_TRANSACTION_LIMIT);
  return [
    ...found.map((row) => ({ kind: "transaction" as const, row })),
    ...commands
      .filter((command) => command.label.toLowerCase().includes(text))
      .map((command) => ({ kind: "command" as const, command })),
  ];
}

export function paletteFooter(results: readonly PaletteResult[]): string {
  const transactions = results.filter((r) => r.kind === "transaction").length;
  const base = "↑ ↓ Navigate · Enter Open · Esc Close";
  return transactions === PALETTE_TRANSACTION_LIMIT ? `${base} · Showing first 100 transactions` : base;
}

/** Down and Up through the results, wrapping; stays at the first when there are none. */
export function moveActive(index: number, count: number, direction: 1 | -1): number {
  if (count === 0) return 0;
  return (index + direction + count) % count;
}

/** The row's second line: date, entry type and category. */
export function transactionLine(row: TransactionRow): string {
  return [shownDay(row.details.date), row.details.entryType, row.details.category].join(" · ");
}
