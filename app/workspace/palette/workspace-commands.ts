// What a workspace frame lets the commands of commands.ts do. Every handler is optional: a frame
// that cannot do a thing leaves it out, and then its palette command is not listed and
// its shortcut leaves the key press to the page.
//
// A handler returns `false` to decline (the key press is then left alone, as for Ctrl+2
// with no second pane). Anything else means it took the command; a returned promise is
// awaited by the palette, and its rejection is shown there (or as a toast for a key).
import type { ViewKey } from "../routing/money-routes";

export type CommandOutcome = void | false | Promise<void>;
export type CommandHandler = () => CommandOutcome;

export type PaneNumber = 1 | 2 | 3;

/** The frame's state that changes which commands are listed and how they read. */
export interface WorkspaceCommandState {
  /** A second pane is open ("Close split view" instead of "Split view"). */
  readonly splitOpen: boolean;
  /** All three panes are open: no pane can be added. */
  readonly panesFull: boolean;
  readonly focusMode: boolean;
  /** The pane the commands act on: the active one, or the pane whose menu is open. */
  readonly activePane: PaneNumber;
  /** That pane shows a transaction, not another money record (enables its entry commands). */
  readonly activeRecord: boolean;
  /** That pane shows a record of any kind (an account too). */
  readonly recordShown: boolean;
  /** The settings screen is shown (Escape closes it last). */
  readonly settingsOpen: boolean;
  /** A list row's menu: whether the row is selected and how many rows are. */
  readonly row?: { readonly selected: boolean; readonly selectedCount: number };
}

export interface WorkspaceCommands {
  readonly state?: Partial<WorkspaceCommandState>;
  /** Shows a failure of a shortcut's command that its handler left unreported (a toast). */
  readonly reportFailure?: (message: string) => void;

  // Shortcut table (the key's id in shortcuts.ts in brackets). "help" and "search" belong
  // to the keyboard layer itself.
  /** [settings] and the palette's "Settings"; its presence means a settings screen exists. */
  readonly openSettings?: CommandHandler;
  /** Escape's last step: close the settings screen. */
  readonly closeSettings?: CommandHandler;
  /** [new-note] and "Add expense": start an expense in the composer of the active pane. */
  readonly addExpense?: CommandHandler;
  /** "Add income". */
  readonly addIncome?: CommandHandler;
  /** [split] and "Split view" / "Close split view". */
  readonly toggleSplit?: CommandHandler;
  /** [pane-1], [pane-2], [pane-3]: decline when that pane is absent. */
  readonly focusPane?: (pane: PaneNumber) => CommandOutcome;
  /** [focus-mode], [navigation] and "Enter focus mode" / "Exit focus mode". */
  readonly toggleFocusMode?: CommandHandler;
  /** [details] and "Entry details": decline when the pane has no transaction and the sidebar is closed. */
  readonly toggleDetails?: CommandHandler;
  /** [all-notes]: pane 1 active, flush, the Money overview, then focus pane 1. */
  readonly openOverview?: CommandHandler;
  /** [region-next] (1) and [region-previous] (-1). */
  readonly moveRegion?: (direction: 1 | -1) => CommandOutcome;
  /** [rename]: flush, then focus the active transaction's "Description" field; decline when none or read-only. */
  readonly renameTransaction?: CommandHandler;
  /** [undo] and [redo] through the operation layer ("Nothing to undo" / "Nothing to redo"). */
  readonly undo?: CommandHandler;
  readonly redo?: CommandHandler;

  // Palette only.
  /** A transaction result: choose it in the palette's pane. */
  readonly openTransaction?: (id: string, pane: PaneNumber) => CommandOutcome;
  /** "view:{key}": reset pane 1 to that view. */
  readonly openView?: (view: ViewKey) => CommandOutcome;
  /**
   * "Copy last month's budgets" and "Budget from the 3-month average": pane 1's budgets
   * view asks to confirm the change for its month and currency.
   */
  readonly fillBudgets?: (fill: "copy" | "average") => CommandOutcome;
  /** "Three panes". */
  readonly threePanes?: CommandHandler;
  /** "Open transaction in pane": a new blank pane. */
  readonly addPane?: CommandHandler;
  /** "Open in new window" for the pane's record; only where windows can be opened. */
  readonly openInNewWindow?: CommandHandler;
  /** "Close pane" (panes 2 and 3). */
  readonly closePane?: CommandHandler;
  /** "Keyboard shortcuts" from a menu (the keyboard layer opens it for its key and palette row). */
  readonly openHelp?: CommandHandler;
  /** "Add files" and "Attach receipt": the receipts block of the pane's transaction. */
  readonly addFiles?: CommandHandler;
  /** "Outline" and "History": the details sidebar on its Summary or History tab. */
  readonly openOutline?: CommandHandler;
  readonly openHistory?: CommandHandler;
  /** "Delete transaction": the active transaction's own delete question. */
  readonly deleteTransaction?: CommandHandler;

  // A list row's menu: the list acting on the row the menu is for.
  /** "Open": the row's record. */
  readonly openRow?: CommandHandler;
  /** "Select" / "Deselect". */
  readonly toggleRow?: CommandHandler;
  readonly selectAllRows?: CommandHandler;
  readonly clearSelection?: CommandHandler;
  /** "Delete transaction" / "Delete {n} transactions": the row, or the selection holding it. */
  readonly deleteRows?: CommandHandler;

  // The host's commands.
  /** "Back up". */
  readonly backUp?: CommandHandler;
  /** "Restore backup". */
  readonly restoreBackup?: CommandHandler;
  /** "Lock" and Ctrl/⌘ Shift L. */
  readonly lock?: CommandHandler;
  /** "Switch colour theme". */
  readonly switchTheme?: CommandHandler;
}
