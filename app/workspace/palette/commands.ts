// Every workspace command, once: its label, icon, keys, when it is offered, where its
// failure is shown and what it runs. The palette's list, the keyboard dispatcher's table,
// the keyboard help, the pane and entry menus and the rail's tools all read this list;
// adding a command is adding one entry here (and, when it needs the frame, one handler in
// WorkspaceCommands).
//
// An entry, in short (see `Command` for every field):
//
//   {
//     id: "history",                       // the palette's id; unique
//     label: "History",                    // or (state) => text, for a label that follows state
//     icon: "history",
//     keys: { key: "Mod-h", scope: "workspace", group: "Navigation" },   // optional
//     palette: true,                       // listed in the palette
//     when: showsTransaction,              // offered only then (palette and menus)
//     menus: [{ menu: "entry", group: 2, order: 2 }],                     // optional
//     failure: "toggle-details",           // where a failure shows (state/failures.ts)
//     run: (frame) => frame.openHistory,   // the frame's handler; absent = not offered
//   }
//
//   const listed = paletteList(handlers);          // what the palette shows, in order
//   const items = menuEntries("pane", handlers, failed);   // a menu (command-menus.ts)
import type { IconName } from "../../ui/icons";
import { VIEW_KEYS, VIEW_LABELS } from "../routing/money-routes";
import type { FailingAction } from "../state/failures";
import { keyHint } from "../../ui/key-hints";
import { LOCK_KEY } from "../../vault/shell/edition";
import { PANES_FULL, THREE_PANES_OPEN } from "../host/pane-rules";
import type {
  CommandHandler,
  PaneNumber,
  WorkspaceCommandState,
  WorkspaceCommands,
} from "./workspace-commands";

export type ShortcutGroup = "Workspace" | "Panes" | "Navigation" | "Editing";

/** The keyboard table's names of the workspace's keys. */
export type ShortcutId =
  | "settings"
  | "help"
  | "search"
  | "new-note"
  | "split"
  | "pane-1"
  | "pane-2"
  | "pane-3"
  | "focus-mode"
  | "navigation"
  | "details"
  | "all-notes"
  | "region-next"
  | "region-previous"
  | "rename"
  | "undo"
  | "redo";

/**
 * Keys of one scope are matched by one listener; two commands may not claim a key in it.
 * `list` keys are the transaction lists' own, taken while the focus is on a row.
 */
export type KeyScope = "workspace" | "window" | "list";

export interface CommandKeys {
  /** The keyboard table's name, where it differs from the command's id. */
  readonly id?: ShortcutId;
  /** The written key: modifiers Mod, Alt, Shift, then the key, joined by "-". */
  readonly key: string;
  readonly aliases?: readonly string[];
  readonly scope: KeyScope;
  /** The keyboard help lists the command under this group and label. */
  readonly group?: ShortcutGroup;
  readonly helpLabel?: string;
}

/** The frame's state as the predicates and labels read it. */
export type CommandState = WorkspaceCommandState;

/**
 * The frame's menus: "pane" is a pane toolbar's menu ("First pane actions"), "entry" pane
 * 1's "Entry actions" and "pane-entry" the entry actions of panes 2 and 3. A menu acts on its
 * own pane: the state's active pane is that pane. "row" is a list row's menu (Shift + F10, a
 * right click), whose frame is the list acting on that row.
 */
export type MenuName = "pane" | "entry" | "pane-entry" | "row";

export interface MenuPlacement {
  readonly menu: MenuName;
  /** Items are sorted by group, then order; a divider stands between two groups. */
  readonly group?: number;
  readonly order: number;
  /** The menu's own wording, where it differs from the palette's label. */
  readonly label?: string;
  /** When the menu lists it; by default the command's own `when`. */
  readonly when?: (state: CommandState) => boolean;
  /** Listed but disabled when this gives a reason. */
  readonly disabled?: (state: CommandState) => string | undefined;
  /** Shows the command's key in its short form at the item's end. */
  readonly keyHint?: boolean;
}

export interface Command {
  readonly id: string;
  readonly label: string | ((state: CommandState) => string);
  readonly icon: IconName;
  /** The palette's hint; by default the key in the "any platform" form. */
  readonly hint?: string;
  readonly keys?: CommandKeys;
  /** Listed in the palette (when `when` holds and the frame can run it). */
  readonly palette: boolean;
  /**
   * When the palette and the menus offer it. A key runs the command whatever the state; its
   * handler declines when it has nothing to do (the details key also closes an open composer).
   */
  readonly when?: (state: CommandState) => boolean;
  /** Where the pane and entry menus list it. */
  readonly menus?: readonly MenuPlacement[];
  /** Where a failure of the command run from its key is shown. */
  readonly failure: FailingAction;
  /**
   * The handler for this frame, or nothing when the frame cannot do it. Commands the
   * keyboard layer owns (the palette, the help) have no `run`.
   */
  readonly run?: (frame: WorkspaceCommands) => CommandHandler | undefined;
}

const focusPane = (pane: PaneNumber) => (frame: WorkspaceCommands) =>
  frame.focusPane && (() => frame.focusPane!(pane));
const moveRegion = (direction: 1 | -1) => (frame: WorkspaceCommands) =>
  frame.moveRegion && (() => frame.moveRegion!(direction));
const showsTransaction = (state: CommandState) => state.activeRecord;
const showsRecord = (state: CommandState) => state.recordShown;
const panesFull = (reason: string) => (state: CommandState) => (state.panesFull ? reason : undefined);

const VIEW_COMMAND_LABELS: Partial<Record<(typeof VIEW_KEYS)[number], string>> = {
  reports: "Open reports",
  deleted: "Open deleted entries",
  register: "Open register",
};

const viewCommands: Command[] = VIEW_KEYS.map((view) => ({
  id: `view:${view}`,
  label: VIEW_COMMAND_LABELS[view] ?? VIEW_LABELS[view],
  icon: view === "reports" ? "report" : view === "deleted" ? "trash" : view === "register" ? "list" : "chart",
  palette: true,
  failure: "open-in-pane",
  run: (frame) => frame.openView && (() => frame.openView!(view)),
}));

export const COMMANDS: readonly Command[] = [
  {
    id: "settings",
    label: "Settings",
    icon: "cog",
    hint: "",
    keys: { key: "Mod-,", scope: "workspace", group: "Workspace", helpLabel: "Open Settings" },
    palette: true,
    menus: [{ menu: "pane", order: 8 }],
    failure: "settings",
    run: (frame) => frame.openSettings,
  },
  {
    id: "close-settings",
    label: "Close settings",
    icon: "x",
    palette: true,
    when: (state) => state.settingsOpen,
    failure: "settings",
    run: (frame) => frame.closeSettings,
  },
  {
    id: "keyboard-help",
    label: "Keyboard shortcuts",
    icon: "keyboard",
    keys: { id: "help", key: "F1", scope: "workspace", group: "Workspace" },
    palette: true,
    menus: [{ menu: "pane", order: 6, keyHint: true }],
    failure: "key",
    // The keyboard layer opens the help for its key and its palette row; a menu asks the frame.
    run: (frame) => frame.openHelp,
  },
  {
    id: "search",
    label: "Search ledger and commands",
    icon: "search",
    keys: { key: "Mod-k", scope: "workspace", group: "Workspace" },
    palette: false,
    failure: "key",
  },
  ...viewCommands,
  {
    id: "new-expense",
    label: "Add expense",
    icon: "receipt",
    hint: "",
    keys: {
      id: "new-note",
      key: "Mod-n",
      aliases: ["Mod-Shift-n"],
      scope: "workspace",
      group: "Workspace",
      helpLabel: "Add expense in the active pane",
    },
    palette: true,
    menus: [{ menu: "pane", order: 1 }],
    failure: "start-expense",
    run: (frame) => frame.addExpense,
  },
  {
    id: "new-income",
    label: "Add income",
    icon: "banknote",
    palette: true,
    failure: "start-expense",
    run: (frame) => frame.addIncome,
  },
  {
    id: "budget-copy",
    label: "Copy last month's budgets",
    icon: "coins",
    palette: true,
    failure: "open-in-pane",
    run: (frame) => frame.fillBudgets && (() => frame.fillBudgets!("copy")),
  },
  {
    id: "budget-average",
    label: "Budget from the 3-month average",
    icon: "coins",
    palette: true,
    failure: "open-in-pane",
    run: (frame) => frame.fillBudgets && (() => frame.fillBudgets!("average")),
  },
  {
    id: "three-panes",
    label: "Three panes",
    icon: "panel",
    palette: true,
    failure: "open-pane",
    run: (frame) => frame.threePanes,
  },
  {
    id: "new-pane",
    label: "Open new pane",
    icon: "panel",
    palette: false,
    menus: [{ menu: "pane", order: 2, disabled: panesFull(PANES_FULL) }],
    failure: "open-pane",
    run: (frame) => frame.addPane,
  },
  {
    id: "add-pane",
    label: "Open transaction in pane",
    icon: "panel",
    palette: true,
    menus: [
      { menu: "entry", group: 1, order: 1, when: showsTransaction, disabled: panesFull(THREE_PANES_OPEN) },
    ],
    failure: "open-pane",
    run: (frame) => frame.addPane,
  },
  {
    id: "split",
    label: (state) => (state.splitOpen ? "Close split view" : "Split view"),
    icon: "panel",
    keys: { key: "Mod-Shift-\\", scope: "workspace", group: "Panes", helpLabel: "Toggle split view" },
    palette: true,
    failure: "toggle-split",
    run: (frame) => frame.toggleSplit,
  },
  ...([1, 2, 3] as const).map((pane): Command => ({
    id: `pane-${pane}`,
    label: `Focus pane ${pane}`,
    icon: "panel",
    keys: { key: `Mod-${pane}`, scope: "workspace", group: "Panes" },
    palette: false,
    failure: "key",
    run: focusPane(pane),
  })),
  {
    id: "focus-mode",
    label: (state) => (state.focusMode ? "Exit focus mode" : "Enter focus mode"),
    icon: "expand",
    hint: keyHint("Mod-\\", "any"),
    keys: { key: "Mod-Alt-Shift-f", scope: "workspace", group: "Navigation", helpLabel: "Toggle focus mode" },
    palette: true,
    menus: [{ menu: "pane", order: 5 }],
    failure: "key",
    run: (frame) => frame.toggleFocusMode,
  },
  {
    id: "navigation",
    label: "Toggle focus mode",
    icon: "expand",
    keys: { key: "Mod-\\", scope: "workspace", group: "Navigation" },
    palette: false,
    failure: "key",
    run: (frame) => frame.toggleFocusMode,
  },
  {
    id: "new-window",
    label: "Open in new window",
    icon: "ext",
    palette: true,
    when: showsTransaction,
    // Any record may open in its own window; the palette offers it for a transaction.
    menus: [
      { menu: "pane", order: 3, label: "Open transaction in new window", when: showsRecord },
      { menu: "entry", group: 1, order: 2, when: showsRecord },
      { menu: "pane-entry", group: 1, order: 1, when: showsRecord },
    ],
    failure: "window",
    run: (frame) => frame.openInNewWindow,
  },
  {
    id: "close-pane",
    label: "Close pane",
    icon: "x",
    palette: false,
    menus: [{ menu: "pane", order: 4 }],
    failure: "close-pane",
    run: (frame) => frame.closePane,
  },
  {
    id: "details",
    label: "Entry details",
    icon: "info",
    hint: "",
    keys: { key: "Mod-Alt-\\", scope: "workspace", group: "Navigation", helpLabel: "Toggle right sidebar" },
    palette: true,
    when: showsTransaction,
    menus: [
      { menu: "entry", group: 1, order: 3 },
      { menu: "pane-entry", group: 1, order: 2, label: "Transaction details" },
    ],
    failure: "toggle-details",
    run: (frame) => frame.toggleDetails,
  },
  {
    id: "attachments",
    label: "Add files",
    icon: "paperclip",
    palette: true,
    when: (state) => state.activeRecord && state.activePane === 1,
    menus: [
      { menu: "entry", group: 2, order: 1, label: "Attach receipt" },
      { menu: "pane-entry", group: 1, order: 3, label: "Attach receipt", when: showsTransaction },
    ],
    failure: "pane-menu",
    run: (frame) => frame.addFiles,
  },
  {
    id: "outline",
    label: "Outline",
    icon: "list",
    palette: true,
    when: showsTransaction,
    failure: "toggle-details",
    run: (frame) => frame.openOutline,
  },
  {
    id: "history",
    label: "History",
    icon: "history",
    palette: true,
    when: showsTransaction,
    menus: [{ menu: "entry", group: 2, order: 2 }],
    failure: "toggle-details",
    run: (frame) => frame.openHistory,
  },
  {
    id: "delete-transaction",
    label: "Delete transaction",
    icon: "trash",
    palette: true,
    when: showsTransaction,
    menus: [
      { menu: "entry", group: 3, order: 1 },
      { menu: "pane-entry", group: 2, order: 1 },
    ],
    failure: "pane-menu",
    run: (frame) => frame.deleteTransaction,
  },
  {
    id: "all-notes",
    label: "Open Money overview",
    icon: "chart",
    keys: { key: "Mod-Alt-a", scope: "workspace", group: "Navigation" },
    palette: false,
    menus: [{ menu: "pane", order: 7, label: "Money overview" }],
    failure: "overview",
    run: (frame) => frame.openOverview,
  },
  {
    id: "region-next",
    label: "Focus next app region",
    icon: "panel",
    keys: { key: "F6", scope: "workspace", group: "Navigation" },
    palette: false,
    failure: "key",
    run: moveRegion(1),
  },
  {
    id: "region-previous",
    label: "Focus previous app region",
    icon: "panel",
    keys: { key: "Shift-F6", scope: "workspace", group: "Navigation" },
    palette: false,
    failure: "key",
    run: moveRegion(-1),
  },
  {
    id: "rename",
    label: "Edit the transaction description",
    icon: "receipt",
    keys: { key: "F2", scope: "workspace", group: "Editing" },
    palette: false,
    failure: "rename",
    run: (frame) => frame.renameTransaction,
  },
  {
    id: "undo",
    label: "Undo",
    icon: "history",
    keys: { key: "Mod-z", scope: "workspace", group: "Editing" },
    palette: false,
    failure: "key",
    run: (frame) => frame.undo,
  },
  {
    id: "redo",
    label: "Redo",
    icon: "history",
    keys: { key: "Mod-Shift-z", aliases: ["Mod-y"], scope: "workspace", group: "Editing" },
    palette: false,
    failure: "key",
    run: (frame) => frame.redo,
  },
  // A transaction list's own keys and its row menu (app/workspace/selection): the list takes
  // the keys for the focused row, and the row menu's frame is the list acting on that row.
  {
    id: "open-row",
    label: "Open",
    icon: "receipt",
    keys: { key: "Enter", scope: "list" },
    palette: false,
    menus: [{ menu: "row", group: 1, order: 1, keyHint: true }],
    failure: "key",
    run: (frame) => frame.openRow,
  },
  {
    id: "select-row",
    label: (state) => (state.row?.selected ? "Deselect" : "Select"),
    icon: "check",
    keys: { key: "Space", scope: "list" },
    palette: false,
    menus: [{ menu: "row", group: 1, order: 2, keyHint: true }],
    failure: "key",
    run: (frame) => frame.toggleRow,
  },
  {
    id: "extend-selection",
    label: "Select up to here",
    icon: "check",
    keys: { key: "Shift-Space", scope: "list" },
    palette: false,
    failure: "key",
  },
  {
    id: "select-all-rows",
    label: "Select all",
    icon: "list",
    keys: { key: "Mod-a", scope: "list" },
    palette: false,
    menus: [{ menu: "row", group: 1, order: 3, keyHint: true }],
    failure: "key",
    run: (frame) => frame.selectAllRows,
  },
  {
    id: "clear-selection",
    label: "Clear selection",
    icon: "x",
    keys: { key: "Escape", scope: "list" },
    palette: false,
    when: (state) => (state.row?.selectedCount ?? 0) > 0,
    menus: [{ menu: "row", group: 1, order: 4, keyHint: true }],
    failure: "key",
    run: (frame) => frame.clearSelection,
  },
  {
    id: "row-menu",
    label: "Actions for focused entry",
    icon: "more",
    keys: { key: "Shift-F10", aliases: ["ContextMenu"], scope: "list" },
    palette: false,
    failure: "key",
  },
  {
    id: "selection-actions",
    label: "Focus selected entry actions",
    icon: "list",
    keys: { key: "Alt-Enter", scope: "list" },
    palette: false,
    failure: "key",
  },
  {
    id: "delete-rows",
    label: (state) =>
      state.row?.selected && state.row.selectedCount > 1
        ? `Delete ${state.row.selectedCount} transactions`
        : "Delete transaction",
    icon: "trash",
    keys: { key: "Delete", scope: "list" },
    palette: false,
    menus: [{ menu: "row", group: 2, order: 1, keyHint: true }],
    failure: "key",
    run: (frame) => frame.deleteRows,
  },
  // The host's commands. The lock key is the vault shell's own, taken in every window state.
  {
    id: "backup",
    label: "Back up",
    icon: "download",
    palette: true,
    menus: [{ menu: "pane", order: 9 }],
    failure: "pane-menu",
    run: (frame) => frame.backUp,
  },
  {
    id: "restore",
    label: "Restore backup",
    icon: "upload",
    palette: true,
    failure: "pane-menu",
    run: (frame) => frame.restoreBackup,
  },
  {
    id: "lock",
    label: "Lock",
    icon: "lock",
    keys: { key: LOCK_KEY, scope: "window" },
    palette: true,
    menus: [{ menu: "pane", order: 10 }],
    failure: "pane-menu",
    run: (frame) => frame.lock,
  },
  {
    id: "theme",
    label: "Switch colour theme",
    icon: "sun",
    palette: true,
    failure: "pane-menu",
    run: (frame) => frame.switchTheme,
  },
];

const BY_ID: ReadonlyMap<string, Command> = new Map(COMMANDS.map((c) => [c.id, c]));

export function commandById(id: string): Command | undefined {
  return BY_ID.get(id);
}

export function labelOf(command: Command, state: CommandState): string {
  return typeof command.label === "function" ? command.label(state) : command.label;
}

/** The palette's hint: the one given, else the key for either platform; none for "". */
export function hintOf(command: Command): string | undefined {
  const hint = command.hint ?? (command.keys ? keyHint(command.keys.key, "any") : undefined);
  return hint ? hint : undefined;
}

/** Every written key of a command, the main one first. */
export function keysOf(command: Command): readonly string[] {
  return command.keys ? [command.keys.key, ...(command.keys.aliases ?? [])] : [];
}

const DEFAULT_STATE: CommandState = {
  splitOpen: false,
  panesFull: false,
  focusMode: false,
  activePane: 1,
  activeRecord: false,
  recordShown: false,
  settingsOpen: false,
};

export function stateOf(frame: WorkspaceCommands): CommandState {
  return { ...DEFAULT_STATE, ...frame.state };
}

/** The handler of a command in this frame, or nothing when the frame cannot run it. */
export function commandRun(
  command: Command | undefined,
  frame: WorkspaceCommands,
): CommandHandler | undefined {
  return command?.run?.(frame);
}

/** Offered in the palette of this frame. */
function offered(command: Command, frame: WorkspaceCommands): boolean {
  if (!command.palette) return false;
  if (command.when && !command.when(stateOf(frame))) return false;
  return command.id === "keyboard-help" || commandRun(command, frame) !== undefined;
}

/** The keyboard table's name of a command with workspace keys. */
export function shortcutIdOf(command: Command): ShortcutId {
  return (command.keys?.id ?? command.id) as ShortcutId;
}

export interface ListedCommand {
  readonly id: string;
  readonly label: string;
  readonly icon: IconName;
  readonly hint?: string;
}

/** The palette's command list for this frame, in order, without what it cannot do. */
export function paletteList(frame: WorkspaceCommands): ListedCommand[] {
  const state = stateOf(frame);
  return COMMANDS.filter((command) => offered(command, frame)).map((command) => {
    const hint = hintOf(command);
    const label = labelOf(command, state);
    return hint
      ? { id: command.id, label, icon: command.icon, hint }
      : { id: command.id, label, icon: command.icon };
  });
}
