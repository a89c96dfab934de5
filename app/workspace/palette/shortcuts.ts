// The workspace's keyboard shortcuts as data: the dispatcher matches them, the help lists them.
import { combinationFromShortcut } from "./key-combination";

export type ShortcutGroup = "Workspace" | "Panes" | "Navigation" | "Editing";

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

export interface Shortcut {
  readonly id: ShortcutId;
  readonly label: string;
  readonly key: string;
  readonly aliases: readonly string[];
  readonly group: ShortcutGroup;
}

export const SHORTCUTS: readonly Shortcut[] = [
  { id: "settings", label: "Open Settings", key: "Mod-,", aliases: [], group: "Workspace" },
  { id: "help", label: "Keyboard shortcuts", key: "F1", aliases: [], group: "Workspace" },
  { id: "search", label: "Search ledger and commands", key: "Mod-k", aliases: [], group: "Workspace" },
  {
    id: "new-note",
    label: "Add expense in the active pane",
    key: "Mod-n",
    aliases: ["Mod-Shift-n"],
    group: "Workspace",
  },
  { id: "split", label: "Toggle split view", key: "Mod-Shift-\\", aliases: [], group: "Panes" },
  { id: "pane-1", label: "Focus pane 1", key: "Mod-1", aliases: [], group: "Panes" },
  { id: "pane-2", label: "Focus pane 2", key: "Mod-2", aliases: [], group: "Panes" },
  { id: "pane-3", label: "Focus pane 3", key: "Mod-3", aliases: [], group: "Panes" },
  { id: "focus-mode", label: "Toggle focus mode", key: "Mod-Alt-Shift-f", aliases: [], group: "Navigation" },
  { id: "navigation", label: "Toggle focus mode", key: "Mod-\\", aliases: [], group: "Navigation" },
  { id: "details", label: "Toggle right sidebar", key: "Mod-Alt-\\", aliases: [], group: "Navigation" },
  { id: "all-notes", label: "Open Money overview", key: "Mod-Alt-a", aliases: [], group: "Navigation" },
  { id: "region-next", label: "Focus next app region", key: "F6", aliases: [], group: "Navigation" },
  {
    id: "region-previous",
    label: "Focus previous app region",
    key: "Shift-F6",
    aliases: [],
    group: "Navigation",
  },
  { id: "rename", label: "Edit the transaction description", key: "F2", aliases: [], group: "Editing" },
  { id: "undo", label: "Undo", key: "Mod-z", aliases: [], group: "Editing" },
  { id: "redo", label: "Redo", key: "Mod-Shift-z", aliases: ["Mod-y"], group: "Editing" },
];

const BY_COMBINATION: ReadonlyMap<string, Shortcut> = new Map(
  SHORTCUTS.flatMap((s) => [s.key, ...s.aliases].map((key) => [combinationFromShortcut(key), s] as const)),
);

export function shortcutFor(combination: string): Shortcut | undefined {
  return BY_COMBINATION.get(combination);
}

/** List and menu keys shown in the help; "Ctrl / ⌘" becomes the platform's own key. */
export const LIST_AND_MENU_KEYS: readonly { label: string; keys: string }[] = [
  { label: "Lock protected vault", keys: "Ctrl / ⌘ + Shift + L" },
  { label: "Move focus / move back", keys: "Tab / Shift + Tab" },
  { label: "Move through a list or menu", keys: "↑ ↓ · Home / End" },
  { label: "Open focused item / activate button", keys: "Enter / Space" },
  { label: "Actions for focused entry", keys: "Shift + F10 / Menu key" },
  { label: "Select transaction / extend selection", keys: "Space / Shift + Space" },
  { label: "Focus selected entry actions", keys: "Alt + Enter" },
  { label: "Reorder rail tool / switch rail area", keys: "Alt + Shift + ↑ ↓ / ← →" },
  { label: "Close top menu or cancel edit", keys: "Escape" },
];

export function platformKeys(keys: string, apple: boolean): string {
  return keys.replace("Ctrl / ⌘", apple ? "⌘" : "Ctrl");
}
