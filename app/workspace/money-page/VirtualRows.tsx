import { useVirtualizer } from "@tanstack/react-virtual";
import { useLayoutEffect, useRef, useState } from "react";
import type { TransactionRow as Row } from "../../money/transactions";
import { TransactionRow } from "./TransactionRow";
import { scrollingAncestor } from "./scrolling-ancestor";

export interface VirtualRowsProps {
  rows: readonly Row[];
  label: string;
  activeTag: string;
  onOpen: (row: Row) => void;
  onTag: (tag: string) => void;
}

const ROW_ESTIMATE = 46;
/** Lists up to this long are rendered whole: cheap, and every row stays in the page. */
const WHOLE_LIST_LIMIT = 60;

/**
 * A full-row list that keeps only the rows near the viewport in the page, scrolled
 * by the nearest scrolling ancestor (the pane), so "All dates" over 20,000 rows stays
 * a few dozen elements.
 */
export function VirtualRows(props: VirtualRowsProps) {
  return props.rows.length <= WHOLE_LIST_LIMIT ? <WholeRows {...props} /> : <WindowedRows {...props} />;
}

function WholeRows({ rows, label, activeTag, onOpen, onTag }: VirtualRowsProps) {
  return (
    <div role="list" aria-label={label} className="txn-list">
      {rows.map((row) => (
        <div key={row.record.id} role="listitem" className="txn-slot">
          <TransactionRow row={row} full activeTag={activeTag} onOpen={onOpen} onTag={onTag} />
        </div>
      ))}
    </div>
  );
}

function WindowedRows({ rows, label, activeTag, onOpen, onTag }: VirtualRowsProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [margin, setMargin] = useState(0);

  // The scroller is looked up once: it takes a style read of every ancestor.
  useLayoutEffect(() => {
    if (listRef.current) setScroller(scrollingAncestor(listRef.current));
  }, []);
  // Runs after every render on purpose: the list's offset inside its scroller moves with
  // the content above it; the setter bails out when nothing changed.
  // eslint-disable-next-line react-hooks/exhaustive-deps -- measured after every render, see above
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list || !scroller) return;
    const top = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    setMargin((m) => (Math.abs(m - top) > 0.5 ? top : m));
  });

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller,
    estimateSize: () => ROW_ESTIMATE,
    overscan: 8,
    scrollMargin: margin,
    getItemKey: (index) => rows[index]!.record.id,
    initialRect: { width: 800, height: 800 },
  });
  const items = virtualizer.getVirtualItems();

  return (
    <div
      ref={listRef}
      role="list"
      aria-label={label}
      className="txn-list"
      style={{ height: virtualizer.getTotalSize(), position: "relative" }}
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
            style={{
              position: "absolute",
              top: 0,
              left: 0,
              right: 0,
              transform: `translateY(${item.start - margin}px)`,
            }}
          >
            <TransactionRow row={row} full activeTag={activeTag} onOpen={onOpen} onTag={onTag} />
          </div>
        );
      })}
    </div>
  );
}
