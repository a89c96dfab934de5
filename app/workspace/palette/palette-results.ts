// What the command palette lists for a typed text: the first 100 matching transactions,
// newest first, then the commands whose label contains the text, and the footer.
import { newestMatches } from "../../money/figures";
import type { TransactionRow } from "../../money/transactions";
import type { IconName } from "../../ui/icons";
import { VIEW_KEYS, VIEW_LABELS } from "../routing/money-routes";

export const PALETTE_TRANSACTION_LIMIT = 100;

export interface PaletteCommand {
  readonly id: string;
  readonly label: string;
  readonly icon: IconName;
  readonly hint?: string;
}

export interface PaletteContext {
  hasSettings: boolean;
  splitOpen: boolean;
  focusMode: boolean;
  /** The active pane shows a transaction. */
  activeRecord: boolean;
  activePane: 1 | 2 | 3;
  canOpenWindows: boolean;
  /** The host's own commands ("Back up", "Restore backup", "Lock", "Switch colour theme"). */
  hostCommands: readonly PaletteCommand[];
}

export function paletteCommands(context: PaletteContext): PaletteCommand[] {
  const commands: PaletteCommand[] = [];
  if (context.hasSettings) commands.push({ id: "settings", label: "Settings", icon: "cog" });
  commands.push({ id: "keyboard-help", label: "Keyboard shortcuts", icon: "keyboard", hint: "F1" });
  for (const view of VIEW_KEYS) {
    commands.push({
      id: `view:${view}`,
      label: view === "reports" ? "Open reports" : VIEW_LABELS[view],
      icon: view === "reports" ? "report" : "chart",
    });
  }
  commands.push(
    { id: "new-expense", label: "Add expense", icon: "receipt" },
    { id: "new-income", label: "Add income", icon: "banknote" },
    { id: "three-panes", label: "Three panes", icon: "panel" },
    { id: "add-pane", label: "Open transaction in pane", icon: "panel" },
    {
      id: "split",
      label: context.splitOpen ? "Close split view" : "Split view",
      icon: "panel",
      hint: "Ctrl/⌘ Shift \\",
    },
    {
      id: "focus-mode",
      label: context.focusMode ? "Exit focus mode" : "Enter focus mode",
      icon: "expand",
      hint: "Ctrl/⌘ \\",
    },
  );
  if (context.activeRecord) {
    if (context.canOpenWindows) commands.push({ id: "new-window", label: "Open in new window", icon: "ext" });
    commands.push({ id: "details", label: "Entry details", icon: "info" });
    if (context.activePane === 1) commands.push({ id: "attachments", label: "Add files", icon: "paperclip" });
    commands.push(
      { id: "outline", label: "Outline", icon: "list" },
      { id: "history", label: "History", icon: "history" },
    );
  }
  commands.push(...context.hostCommands);
  return commands;
}

export type PaletteResult =
  { kind: "transaction"; row: TransactionRow } | { kind: "command"; command: PaletteCommand };

export function paletteResults(
  rows: readonly TransactionRow[],
  commands: readonly PaletteCommand[],
  query: string,
): PaletteResult[] {
  const text = query.toLowerCase();
  const found = newestMatches(rows, query, PALETTE_TRANSACTION_LIMIT);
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
  return [row.details.date, row.details.entryType, row.details.category].join(" · ");
}
