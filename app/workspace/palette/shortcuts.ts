// The workspace's keyboard shortcuts, read from the command registry: the dispatcher
// matches them, the help lists them.
import { COMMANDS, shortcutIdOf, type Command, type ShortcutGroup, type ShortcutId } from "./commands";
import { combinationFromShortcut } from "./key-combination";
import { LOCK_KEY } from "../../vault/shell/edition";

export type { ShortcutGroup, ShortcutId } from "./commands";

export interface Shortcut {
  readonly id: ShortcutId;
  readonly label: string;
  readonly key: string;
  readonly aliases: readonly string[];
  readonly group: ShortcutGroup;
  readonly command: Command;
}

/** The commands' workspace keys, in the registry's order. */
export const SHORTCUTS: readonly Shortcut[] = COMMANDS.flatMap((command) => {
  const keys = command.keys;
  if (keys?.scope !== "workspace" || !keys.group) return [];
  return [
    {
      id: shortcutIdOf(command),
      label: keys.helpLabel ?? (typeof command.label === "string" ? command.label : command.id),
      key: keys.key,
      aliases: keys.aliases ?? [],
      group: keys.group,
      command,
    },
  ];
});

const BY_COMBINATION: ReadonlyMap<string, Shortcut> = new Map(
  SHORTCUTS.flatMap((s) => [s.key, ...s.aliases].map((key) => [combinationFromShortcut(key), s] as const)),
);

export function shortcutFor(combination: string): Shortcut | undefined {
  return BY_COMBINATION.get(combination);
}

/**
 * List and menu keys shown in the help: a written key (shown for the platform), or a text in
 * which "Ctrl / ⌘" becomes the platform's own key.
 */
export const LIST_AND_MENU_KEYS: readonly ({ label: string } & ({ key: string } | { keys: string }))[] = [
  { label: "Lock protected vault", key: LOCK_KEY },
  { label: "Move focus / move back", keys: "Tab / Shift + Tab" },
  { label: "Move through a list or menu", keys: "↑ ↓ · Home / End" },
  { label: "Open focused item / activate button", keys: "Enter / Space" },
  { label: "Actions for focused entry", keys: "Shift + F10 / Menu key" },
  { label: "Select transaction / extend selection", keys: "Space / Shift + Space" },
  { label: "Focus selected entry actions", keys: "Alt + Enter" },
  { label: "Reorder rail tool / switch rail area", keys: "Alt + Shift + ↑ ↓ / ← →" },
  { label: "Next budget grid cell (saves the one left)", keys: "Enter / Tab · ↑ ↓ ← →" },
  { label: "Close top menu or cancel edit", keys: "Escape" },
];

export function platformKeys(keys: string, apple: boolean): string {
  return keys.replace("Ctrl / ⌘", apple ? "⌘" : "Ctrl");
}
