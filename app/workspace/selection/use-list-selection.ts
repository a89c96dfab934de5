// A list's selection with its keys, row menu and delete question: what a list of
// transactions (the expense and income lists, an account register) needs to take a
// selection. The list draws the rows; `SelectionBar` draws the bar, the menu and the
// dialogs from this state.
//
//   const selection = useListSelection({ list, onOpen, focusRow: (i) => rowsRef.current?.focusRow(i) });
//   <VirtualRows … selection={{ ids: selection.ids, onSelect: selection.onSelect, keys: selection.keys }} />
//   <SelectionBar selection={selection} choices={…} />
import { useCallback, useEffect, useMemo, useReducer, useRef, useState, type RefObject } from "react";
import type { MenuAnchor } from "../../ui/Menu";
import { EMPTY_SELECTION, selectionReducer } from "./selection-state";
import { applePlatform } from "./list-keys";
import { listCommandOf, type RowKeys } from "./row-keys";

interface Keyed {
  readonly record: { readonly id: string };
}

export interface RowMenuState<R> {
  readonly row: R;
  readonly index: number;
  readonly anchor: MenuAnchor;
}

export interface ListSelection<R extends Keyed> {
  readonly ids: ReadonlySet<string>;
  /** The selected rows, in the list's order. */
  readonly rows: readonly R[];
  readonly onSelect: (row: R, how: "toggle" | "extend") => void;
  readonly selectAll: () => void;
  readonly clear: () => void;
  readonly keys: RowKeys<R>;
  readonly menu: RowMenuState<R> | null;
  readonly closeMenu: (refocus: boolean) => void;
  /** The rows the delete question is about, while it is asked. */
  readonly deleting: readonly R[] | null;
  readonly askDelete: (rows: readonly R[]) => void;
  /** Closes the question; after a deletion the focus goes to the row now in the first one's place. */
  readonly endDelete: (deleted: boolean) => void;
  readonly onOpen: (row: R) => void;
  /** The bar's first action takes the focus on Alt + Enter. */
  readonly barRef: RefObject<HTMLElement | null>;
  readonly apple: boolean;
}

export interface ListSelectionOptions<R> {
  list: readonly R[];
  onOpen: (row: R) => void;
  focusRow: (index: number) => void;
}

export function useListSelection<R extends Keyed>({
  list,
  onOpen,
  focusRow,
}: ListSelectionOptions<R>): ListSelection<R> {
  const [state, dispatch] = useReducer(selectionReducer, EMPTY_SELECTION);
  const order = useMemo(() => list.map((row) => row.record.id), [list]);
  const orderRef = useRef(order);
  orderRef.current = order;
  // Rows that left the list (a filter, a deletion elsewhere) leave the selection too.
  useEffect(() => dispatch({ type: "keep", order }), [order]);

  const rows = useMemo(
    () => (state.ids.size === 0 ? [] : list.filter((row) => state.ids.has(row.record.id))),
    [list, state.ids],
  );
  const rowsRef = useRef(rows);
  rowsRef.current = rows;
  const [menu, setMenu] = useState<RowMenuState<R> | null>(null);
  const [deleting, setDeleting] = useState<{ rows: readonly R[]; index: number } | null>(null);
  const barRef = useRef<HTMLElement | null>(null);
  const apple = useRef(applePlatform()).current;
  const live = useRef({ onOpen, focusRow });
  live.current = { onOpen, focusRow };

  const onSelect = useCallback((row: R, how: "toggle" | "extend") => {
    const id = row.record.id;
    dispatch(how === "toggle" ? { type: "toggle", id } : { type: "extend", id, order: orderRef.current });
  }, []);
  const selectAll = useCallback(() => dispatch({ type: "all", order: orderRef.current }), []);
  const clear = useCallback(() => dispatch({ type: "clear" }), []);
  const askDeleteAt = useCallback((rows: readonly R[], index: number) => {
    if (rows.length > 0) setDeleting({ rows, index });
  }, []);
  /** The rows an action on this row is about: the selection when it holds the row. */
  const rowsFor = useCallback((row: R): readonly R[] => {
    const selected = rowsRef.current;
    return selected.some((r) => r.record.id === row.record.id) ? selected : [row];
  }, []);

  const keys = useMemo<RowKeys<R>>(
    () => ({
      onKey: (event, row, index) => {
        const command = listCommandOf(event, apple);
        switch (command) {
          case "select-row":
            onSelect(row, "toggle");
            return true;
          case "extend-selection":
            onSelect(row, "extend");
            return true;
          case "select-all-rows":
            selectAll();
            return true;
          case "clear-selection":
            if (rowsRef.current.length === 0) return false;
            clear();
            return true;
          case "row-menu": {
            const anchor = (event.target as Element).closest("[role=listitem]") ?? (event.target as Element);
            setMenu({ row, index, anchor });
            return true;
          }
          case "selection-actions": {
            const first = barRef.current?.querySelector<HTMLElement>("button:not(:disabled)");
            if (!first) return false;
            first.focus();
            return true;
          }
          case "delete-rows":
            askDeleteAt(rowsFor(row), index);
            return true;
          default:
            return false;
        }
      },
      openMenu: (row, index, at) => {
        const point = at ?? { x: 0, y: 0 };
        const anchor = { getBoundingClientRect: () => new DOMRect(point.x, point.y, 0, 0) };
        setMenu({ row, index, anchor });
      },
    }),
    [apple, onSelect, selectAll, clear, askDeleteAt, rowsFor],
  );

  const closeMenu = useCallback(
    (refocus: boolean) => {
      if (refocus && menu) live.current.focusRow(menu.index);
      setMenu(null);
    },
    [menu],
  );
  const endDelete = useCallback(
    (deleted: boolean) => {
      if (deleted && deleting) {
        dispatch({ type: "clear" });
        const { index } = deleting;
        // The list has not lost the rows yet; the focus lands once it has.
        requestAnimationFrame(() => live.current.focusRow(Math.min(index, orderRef.current.length - 1)));
      }
      setDeleting(null);
    },
    [deleting],
  );

  return {
    ids: state.ids,
    rows,
    onSelect,
    selectAll,
    clear,
    keys,
    menu,
    closeMenu,
    deleting: deleting?.rows ?? null,
    askDelete: (rows) => {
      const first = rows[0] ? orderRef.current.indexOf(rows[0].record.id) : 0;
      askDeleteAt(rows, Math.max(first, 0));
    },
    endDelete,
    onOpen: (row) => live.current.onOpen(row),
    barRef,
    apple,
  };
}

/** Whether the row menu's delete names the selection: the row is in a selection of several. */
export function rowsOfMenu<R extends Keyed>(selection: ListSelection<R>, row: R): readonly R[] {
  return selection.ids.has(row.record.id) ? selection.rows : [row];
}
