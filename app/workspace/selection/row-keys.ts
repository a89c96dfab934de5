// Keys on a list row: ↑ ↓ Home End move between rows (Shift extends the selection), and
// the list's own commands (list-keys.ts) go to the selection's handler.
import type { KeyboardEvent } from "react";
import { combinationFromEvent } from "../palette/key-combination";
import { listKeyFor, type ListKeyId } from "./list-keys";

/** What a list hands its rows: its key handler and the row menu's opener. */
export interface RowKeys<R = never> {
  /** Runs the list command of a key press on a row; true when it took the key. */
  onKey: (event: KeyboardEvent, row: R, index: number) => boolean;
  /** Opens the row menu, at the pointer when `at` is given, else beside the row. */
  openMenu: (row: R, index: number, at?: { x: number; y: number }) => void;
}

/** The row a navigation key moves to, or null when the key is not one of them. */
export function rowKeyMove(
  event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "altKey">,
  index: number,
  count: number,
): number | null {
  if (event.ctrlKey || event.metaKey || event.altKey || count === 0) return null;
  switch (event.key) {
    case "ArrowDown":
      return Math.min(index + 1, count - 1);
    case "ArrowUp":
      return Math.max(index - 1, 0);
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

/**
 * The list command of a key press, or undefined. Space selects on the buttons that open the
 * row; on the row's own checkbox and on a tag chip it keeps its usual meaning (tick, press),
 * and so does Enter everywhere.
 */
export function listCommandOf(event: KeyboardEvent, apple: boolean): ListKeyId | undefined {
  const id = listKeyFor(combinationFromEvent(event, apple));
  const target = event.target as HTMLElement;
  if (id === "open-row") return undefined;
  const opens = target.closest?.("[data-row-main], [data-row-open]") != null;
  const checkbox = target instanceof HTMLInputElement && target.type === "checkbox";
  if (id === "select-row" && !opens) return undefined;
  if (id === "extend-selection" && !opens && !checkbox) return undefined;
  return id;
}
