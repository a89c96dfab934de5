// What a workspace frame lets the keyboard layer do. Every handler is optional: a frame
// that cannot do a thing leaves it out, and then its palette command is not listed and
// its shortcut leaves the key press to the page.
//
// A handler returns `false` to decline (the key press is then left alone, as for Ctrl+2
// with no second pane). Anything else means it took the command; a returned promise is
// awaited by the palette, and its rejection is shown there (or as a toast for a key).
import type { ViewKey } from "../routing/money-routes";
import { paletteCommands, type PaletteCommand } from "./palette-results";
import type { ShortcutId } from "./shortcuts";

export type CommandOutcome = void | false | Promise<void>;
export type CommandHandler = () => CommandOutcome;

export type PaneNumber = 1 | 2 | 3;

/** The frame's state that changes which commands are listed and how they read. */
export interface WorkspaceCommandState {
  /** A second pane is open ("Close split view" instead of "Split view"). */
  readonly splitOpen: boolean;
  readonly focusMode: boolean;
  /** The pane the palette and the shortcuts act on. */
  readonly activePane: PaneNumber;
  /** The active pane shows a transaction (enables its entry commands). */
  readonly activeRecord: boolean;
  /** The settings screen is shown (Escape closes it last). */
  readonly settingsOpen: boolean;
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
  /** "Three panes". */
  readonly threePanes?: CommandHandler;
  /** "Open transaction in pane": a new blank pane. */
  readonly addPane?: CommandHandler;
  /** "Open in new window" for the active transaction; only where windows can be opened. */
  readonly openInNewWindow?: CommandHandler;
  /** "Add files": the receipts block of pane 1's transaction. */
  readonly addFiles?: CommandHandler;
  /** "Outline" and "History": the details sidebar on its Summary or History tab. */
  readonly openOutline?: CommandHandler;
  readonly openHistory?: CommandHandler;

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

/** The handler a shortcut runs, or nothing when the frame cannot do it ("help" and "search" are the layer's). */
export function shortcutAction(commands: WorkspaceCommands, id: ShortcutId): CommandHandler | undefined {
  const bind = (pane: PaneNumber) => commands.focusPane && (() => commands.focusPane!(pane));
  const region = (direction: 1 | -1) => commands.moveRegion && (() => commands.moveRegion!(direction));
  switch (id) {
    case "settings":
      return commands.openSettings;
    case "new-note":
      return commands.addExpense;
    case "split":
      return commands.toggleSplit;
    case "pane-1":
      return bind(1);
    case "pane-2":
      return bind(2);
    case "pane-3":
      return bind(3);
    case "focus-mode":
    case "navigation":
      return commands.toggleFocusMode;
    case "details":
      return commands.toggleDetails;
    case "all-notes":
      return commands.openOverview;
    case "region-next":
      return region(1);
    case "region-previous":
      return region(-1);
    case "rename":
      return commands.renameTransaction;
    case "undo":
      return commands.undo;
    case "redo":
      return commands.redo;
    case "help":
    case "search":
      return undefined;
  }
}

const HOST_COMMANDS: readonly (PaletteCommand & { handler: keyof WorkspaceCommands })[] = [
  { id: "backup", label: "Back up", icon: "download", handler: "backUp" },
  { id: "restore", label: "Restore backup", icon: "upload", handler: "restoreBackup" },
  { id: "lock", label: "Lock", icon: "lock", hint: "Ctrl/⌘ Shift L", handler: "lock" },
  { id: "theme", label: "Switch colour theme", icon: "sun", handler: "switchTheme" },
];

/** The handler of a palette command id, or nothing when the frame cannot run it. */
export function paletteAction(commands: WorkspaceCommands, id: string): CommandHandler | undefined {
  if (id.startsWith("view:")) {
    const view = id.slice("view:".length) as ViewKey;
    return commands.openView && (() => commands.openView!(view));
  }
  const host = HOST_COMMANDS.find((c) => c.id === id);
  if (host) return commands[host.handler] as CommandHandler | undefined;
  const byId: Record<string, CommandHandler | undefined> = {
    settings: commands.openSettings,
    "new-expense": commands.addExpense,
    "new-income": commands.addIncome,
    "three-panes": commands.threePanes,
    "add-pane": commands.addPane,
    split: commands.toggleSplit,
    "focus-mode": commands.toggleFocusMode,
    "new-window": commands.openInNewWindow,
    details: commands.toggleDetails,
    attachments: commands.addFiles,
    outline: commands.openOutline,
    history: commands.openHistory,
  };
  return byId[id];
}

/** The palette's command list for this frame: the fixed order, without what it cannot do. */
export function availableCommands(commands: WorkspaceCommands): PaletteCommand[] {
  const state = commands.state ?? {};
  const all = paletteCommands({
    hasSettings: commands.openSettings !== undefined,
    splitOpen: state.splitOpen ?? false,
    focusMode: state.focusMode ?? false,
    activeRecord: state.activeRecord ?? false,
    activePane: state.activePane ?? 1,
    canOpenWindows: commands.openInNewWindow !== undefined,
    hostCommands: HOST_COMMANDS.map(({ id, label, icon, hint }) =>
      hint ? { id, label, icon, hint } : { id, label, icon },
    ),
  });
  return all.filter(
    (command) => command.id === "keyboard-help" || paletteAction(commands, command.id) !== undefined,
  );
}
