import { useImperativeHandle, useLayoutEffect, useRef, type Ref } from "react";
import type { TransactionRow as Row } from "../../money/transactions";
import { TransactionRow } from "./TransactionRow";
import { scrollingAncestor } from "./scrolling-ancestor";
import { slotStyle, usePaneWindow } from "./use-pane-window";
import { rowKeyMove, type RowKeys } from "../selection/row-keys";

/** A list's selection as its rows need it (see app/workspace/selection). */
export interface RowsSelection {
  readonly ids: ReadonlySet<string>;
  readonly onSelect: (row: Row, how: "toggle" | "extend") => void;
  /** The list's keys and the row menu; `at` is where a pointer opened the menu. */
  readonly keys: RowKeys<Row>;
}

/** Moves the focus to a row's main button, scrolling it into the page first when needed. */
export interface RowsHandle {
  focusRow: (index: number) => void;
}

export interface VirtualRowsProps {
  rows: readonly Row[];
  label: string;
  activeTag: string;
  onOpen: (row: Row) => void;
  onTag: (tag: string) => void;
  selection?: RowsSelection;
  handle?: Ref<RowsHandle>;
}

const ROW_ESTIMATE = 46;
/** Lists up to this long are rendered whole: cheap, and every row stays in the page. */
const WHOLE_LIST_LIMIT = 60;

/**
 * A full-row list that keeps only the rows near the viewport in the page, scrolled
 * by the nearest scrolling ancestor (the pane), so "All dates" over 20,000 rows stays
 * a few dozen elements. With a selection, ↑ ↓ Home End move between rows (Shift extends)
 * and the list's own keys go to the selection.
 */
export function VirtualRows(props: VirtualRowsProps) {
  return props.rows.length <= WHOLE_LIST_LIMIT ? <WholeRows {...props} /> : <WindowedRows {...props} />;
}

function mainButton(list: HTMLElement | null, index: number): HTMLElement | null {
  return list?.querySelector<HTMLElement>(`[data-index="${index}"] [data-row-main]`) ?? null;
}

/**
 * A row that takes the focus under the list's sticky selection bar is scrolled out from under
 * it, so the focused row is never hidden (the browser sees it as in view already).
 */
function revealBelowBar(target: HTMLElement): void {
  const list = target.closest("[role=list]");
  const bar = list?.parentElement?.querySelector(":scope > [data-selection-bar]");
  const slot = target.closest("[role=listitem]");
  if (!list || !bar || !slot) return;
  const hidden = bar.getBoundingClientRect().bottom - slot.getBoundingClientRect().top;
  if (hidden > 0) scrollingAncestor(list as HTMLElement).scrollBy(0, -(hidden + 4));
}

/** The key, focus and context-menu handlers of the list element, shared by both forms. */
function listEvents(
  props: VirtualRowsProps,
  focusRow: (index: number) => void,
): Pick<React.HTMLAttributes<HTMLDivElement>, "onKeyDown" | "onContextMenu" | "onFocus"> {
  const { selection, rows } = props;
  if (!selection) return {};
  const rowAt = (target: EventTarget) => {
    const slot = (target as Element).closest?.("[data-index]");
    const index = slot ? Number(slot.getAttribute("data-index")) : -1;
    return { index, row: rows[index] };
  };
  return {
    onKeyDown: (event) => {
      const { index, row } = rowAt(event.target);
      if (!row) return;
      const move = rowKeyMove(event, index, rows.length);
      if (move !== null) {
        event.preventDefault();
        focusRow(move);
        if (event.shiftKey) selection.onSelect(rows[move]!, "extend");
        return;
      }
      if (selection.keys.onKey(event, row, index)) event.preventDefault();
    },
    onFocus: (event) => revealBelowBar(event.target),
    onContextMenu: (event) => {
      const { index, row } = rowAt(event.target);
      if (!row) return;
      event.preventDefault();
      selection.keys.openMenu(row, index, { x: event.clientX, y: event.clientY });
    },
  };
}

function rowProps(props: VirtualRowsProps, row: Row) {
  const { selection } = props;
  return selection ? { selected: selection.ids.has(row.record.id), onSelect: selection.onSelect } : {};
}

function WholeRows(props: VirtualRowsProps) {
  const { rows, label, activeTag, onOpen, onTag, handle } = props;
  const listRef = useRef<HTMLDivElement>(null);
  const focusRow = (index: number) => mainButton(listRef.current, index)?.focus();
  useImperativeHandle(handle, () => ({ focusRow }));
  return (
    <div ref={listRef} role="list" aria-label={label} className="txn-list" {...listEvents(props, focusRow)}>
      {rows.map((row, index) => (
        <div key={row.record.id} role="listitem" data-index={index} className="txn-slot">
          <TransactionRow
            row={row}
            full
            activeTag={activeTag}
            onOpen={onOpen}
            onTag={onTag}
            {...rowProps(props, row)}
          />
        </div>
      ))}
    </div>
  );
}

function WindowedRows(props: VirtualRowsProps) {
  const { rows, label, activeTag, onOpen, onTag, handle } = props;
  const listRef = useRef<HTMLDivElement>(null);
  /** A row to focus once the virtualiser has put it in the page. */
  const pendingFocus = useRef<number | null>(null);
  const virtualizer = usePaneWindow(listRef, rows.length, (index) => rows[index]!.record.id, ROW_ESTIMATE);
  // After every render on purpose: a row waiting for the focus gets it once it is in the page.
  useLayoutEffect(() => {
    if (pendingFocus.current === null) return;
    const button = mainButton(listRef.current, pendingFocus.current);
    if (button) {
      pendingFocus.current = null;
      button.focus();
    }
  });
  const items = virtualizer.getVirtualItems();

  const focusRow = (index: number) => {
    const button = mainButton(listRef.current, index);
    if (button) {
      button.focus();
      return;
    }
    pendingFocus.current = index;
    virtualizer.scrollToIndex(index, { align: "auto" });
  };
  useImperativeHandle(handle, () => ({ focusRow }));

  return (
    <div
      ref={listRef}
      role="list"
      aria-label={label}
      className="txn-list"
      style={{ height: virtualizer.getTotalSize(), position: "relative" }}
      {...listEvents(props, focusRow)}
    >
      {items.map((item) => {
        const row = rows[item.index]!;
        return (
          <div
            key={item.key}
            role="listitem"
            data-index={item.index}
            ref={virtualizer.measureElement}
            className="txn-slot"
            style={slotStyle(item.start, virtualizer.options.scrollMargin)}
          >
            <TransactionRow
              row={row}
              full
              activeTag={activeTag}
              onOpen={onOpen}
              onTag={onTag}
              {...rowProps(props, row)}
            />
          </div>
        );
      })}
    </div>
  );
}
