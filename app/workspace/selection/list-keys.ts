// The transaction lists' own keys, read from the command registry: a key press on a row
// becomes the id of the list command it names.
//
//   listKeyFor(combinationFromEvent(event, apple)) === "select-row"   // Space
import { COMMANDS, commandById, keysOf, labelOf, stateOf, type Command } from "../palette/commands";
import { combinationFromShortcut, isApplePlatform } from "../palette/key-combination";
import { keyHint } from "../../ui/key-hints";

export type ListKeyId =
  | "open-row"
  | "select-row"
  | "extend-selection"
  | "select-all-rows"
  | "clear-selection"
  | "row-menu"
  | "selection-actions"
  | "delete-rows";

const BY_COMBINATION: ReadonlyMap<string, ListKeyId> = new Map(
  COMMANDS.filter((c) => c.keys?.scope === "list").flatMap((c) =>
    keysOf(c).map((key) => [combinationFromShortcut(key), c.id as ListKeyId] as const),
  ),
);

export function listKeyFor(combination: string): ListKeyId | undefined {
  return BY_COMBINATION.get(combination);
}

function command(id: ListKeyId): Command {
  return commandById(id)!;
}

/** A list command's label for a row, and its key as menus show it. */
export function listCommandText(
  id: ListKeyId,
  row: { selected: boolean; selectedCount: number },
  apple: boolean,
): { label: string; shortcut: string } {
  const c = command(id);
  return { label: labelOf(c, { ...stateOf({}), row }), shortcut: keyHint(c.keys!.key, "short", apple) };
}

export function applePlatform(): boolean {
  const nav = typeof navigator === "undefined" ? undefined : navigator;
  return isApplePlatform(nav?.platform || nav?.userAgent || "");
}
