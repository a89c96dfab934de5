// The transaction lists' own keys, read from the command registry: a key press on a row
// becomes the id of the list command it names.
//
//   listKeyFor(combinationFromEvent(event, apple)) === "select-row"   // Space
import { COMMANDS, keysOf } from "../palette/commands";
import { combinationFromShortcut, isApplePlatform } from "../palette/key-combination";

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

export function applePlatform(): boolean {
  const nav = typeof navigator === "undefined" ? undefined : navigator;
  return isApplePlatform(nav?.platform || nav?.userAgent || "");
}
