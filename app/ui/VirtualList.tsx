import { useVirtualizer } from "@tanstack/react-virtual";
import {
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  useState,
  type ReactNode,
  type Ref,
} from "react";

/** What a screen can do with its list from outside: remember and restore the scroll. */
export interface VirtualListHandle {
  getScrollOffset: () => number;
  scrollToOffset: (offset: number) => void;
  scrollToIndex: (index: number) => void;
  /** Scrolls the row into view and focuses it. */
  focusIndex: (index: number) => void;
}

export interface VirtualListProps<T> {
  items: readonly T[];
  /** The list's accessible name. */
  label: string;
  /** A stable key per row, so a row keeps its measured height when others come and go. */
  getKey: (item: T, index: number) => string;
  /** A first guess of a row's height in pixels; real heights are measured once drawn. */
  estimateSize: (index: number) => number;
  renderRow: (item: T, index: number) => ReactNode;
  /** Where the list starts scrolled to (say, the offset remembered for this view). */
  initialOffset?: number;
  onScrollOffsetChange?: (offset: number) => void;
  /** Rows drawn beyond each edge of the view. */
  overscan?: number;
  /** Size of the scroll area before it is measured (tests, first paint). */
  initialRect?: { width: number; height: number };
  className?: string;
  handleRef?: Ref<VirtualListHandle>;
}

const MOVES: Record<string, (index: number, last: number, page: number) => number> = {
  ArrowDown: (i, last) => Math.min(last, i + 1),
  ArrowUp: (i) => Math.max(0, i - 1),
  Home: () => 0,
  End: (_i, last) => last,
  PageDown: (i, last, page) => Math.min(last, i + page),
  PageUp: (i, _last, page) => Math.max(0, i - page),
};

/**
 * A long list that draws only the rows in view (plus a few either side). Rows may
 * differ in height. One row at a time is in the Tab order; arrows, Home, End and the
 * page keys move between rows, scrolling unseen rows in before focusing them. The
 * rows carry their position in the whole list, since most are not in the document.
 */
export function VirtualList<T>({
  items,
  label,
  getKey,
  estimateSize,
  renderRow,
  initialOffset,
  onScrollOffsetChange,
  overscan = 6,
  initialRect,
  className,
  handleRef,
}: VirtualListProps<T>) {
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const [current, setCurrent] = useState(0);
  const pendingFocus = useRef<number | null>(null);
  const onOffsetRef = useRef(onScrollOffsetChange);
  useLayoutEffect(() => {
    onOffsetRef.current = onScrollOffsetChange;
  });
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scrollRef.current,
    estimateSize,
    getItemKey: (index) => getKey(items[index]!, index),
    overscan,
    // Passing undefined would override the library's own defaults.
    ...(initialOffset !== undefined ? { initialOffset } : {}),
    ...(initialRect !== undefined ? { initialRect } : {}),
    onChange: (instance) => onOffsetRef.current?.(instance.scrollOffset ?? 0),
  });
  const last = items.length - 1;
  const tabStop = Math.min(current, Math.max(0, last));

  const focusIndex = (index: number) => {
    if (index < 0 || index > last) return;
    setCurrent(index);
    const row = scrollRef.current?.querySelector<HTMLElement>(`[data-index="${index}"]`);
    if (row) {
      row.focus();
      virtualizer.scrollToIndex(index, { align: "auto" });
    } else {
      pendingFocus.current = index;
      virtualizer.scrollToIndex(index, { align: "auto" });
    }
  };

  useImperativeHandle(handleRef, () => ({
    getScrollOffset: () => virtualizer.scrollOffset ?? 0,
    scrollToOffset: (offset) => virtualizer.scrollToOffset(offset),
    scrollToIndex: (index) => virtualizer.scrollToIndex(index, { align: "start" }),
    focusIndex,
  }));

  const rows = virtualizer.getVirtualItems();
  // The remembered row may be scrolled away; then the first drawn row keeps the list in the Tab order.
  const tabbable = rows.some((row) => row.index === tabStop) ? tabStop : rows[0]?.index;
  // A row asked for before it was drawn gets the focus once it is.
  useEffect(() => {
    const index = pendingFocus.current;
    if (index === null) return;
    const row = scrollRef.current?.querySelector<HTMLElement>(`[data-index="${index}"]`);
    if (row) {
      pendingFocus.current = null;
      row.focus();
    }
  });

  return (
    <div
      ref={scrollRef}
      className={className ? `virtual-list ${className}` : "virtual-list"}
      onKeyDown={(event) => {
        const move = MOVES[event.key];
        if (!move || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
        const row = (event.target as HTMLElement).closest<HTMLElement>("[data-index]");
        // Keys inside a row's own field belong to the field.
        if (!row || row !== event.target) return;
        event.preventDefault();
        const page = Math.max(1, rows.length - 2 * overscan);
        focusIndex(move(Number(row.dataset.index), last, page));
      }}
    >
      <div
        role="list"
        aria-label={label}
        className="virtual-list-inner"
        style={{ height: virtualizer.getTotalSize() }}
      >
        {rows.map((row) => (
          <div
            key={row.key}
            ref={virtualizer.measureElement}
            data-index={row.index}
            role="listitem"
            aria-posinset={row.index + 1}
            aria-setsize={items.length}
            tabIndex={row.index === tabbable ? 0 : -1}
            className="virtual-list-row"
            style={{ transform: `translateY(${row.start}px)` }}
            onFocus={(event) => {
              if (event.target === event.currentTarget) setCurrent(row.index);
            }}
          >
            {renderRow(items[row.index]!, row.index)}
          </div>
        ))}
      </div>
    </div>
  );
}
