// A long list windowed inside the pane that scrolls it: only the rows near the view are in
// the page. The list sits below other content in its scroller, so its offset there is
// measured after every render and handed to the virtualiser as the scroll margin.
//
//   const virtualizer = usePaneWindow(listRef, rows.length, (i) => rows[i]!.record.id, 46);
//   <div style={slotStyle(item.start, virtualizer.options.scrollMargin)}>…</div>   // a row's slot
import { useVirtualizer } from "@tanstack/react-virtual";
import { useLayoutEffect, useState, type CSSProperties, type RefObject } from "react";
import { scrollingAncestor } from "./scrolling-ancestor";

export function usePaneWindow(
  listRef: RefObject<HTMLElement | null>,
  count: number,
  keyOf: (index: number) => string,
  rowEstimate: number,
) {
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [margin, setMargin] = useState(0);

  // The scroller is looked up once: it takes a style read of every ancestor.
  useLayoutEffect(() => {
    if (listRef.current) setScroller(scrollingAncestor(listRef.current));
  }, [listRef]);
  // After every render on purpose: the list's offset in its scroller moves with what is
  // above it (a panel opening); the setter bails out when nothing changed.
  // eslint-disable-next-line react-hooks/exhaustive-deps -- measured after every render, see above
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list || !scroller) return;
    const top = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    setMargin((m) => (Math.abs(m - top) > 0.5 ? top : m));
  });

  return useVirtualizer({
    count,
    getScrollElement: () => scroller,
    estimateSize: () => rowEstimate,
    overscan: 8,
    scrollMargin: margin,
    getItemKey: keyOf,
    initialRect: { width: 800, height: 800 },
  });
}

/** Where a windowed row's slot stands in the list: its start less the list's offset in the scroller. */
export function slotStyle(start: number, scrollMargin: number): CSSProperties {
  return {
    position: "absolute",
    top: 0,
    left: 0,
    right: 0,
    transform: `translateY(${start - scrollMargin}px)`,
  };
}
