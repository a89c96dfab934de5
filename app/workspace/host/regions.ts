// Region navigation (F6 / Shift+F6): the order in which the present regions are visited.

export const REGION_ORDER = [
  "rail",
  "pane-1-toolbar",
  "pane-1-surface",
  "pane-2-toolbar",
  "pane-2-surface",
  "pane-3-toolbar",
  "pane-3-surface",
  "composer",
  "details",
  "settings",
] as const;

export type RegionName = (typeof REGION_ORDER)[number];

/**
 * The indexes of the present regions to try, nearest first, starting after the one holding
 * the focus (or at the first/last when the focus is in none), wrapping around. The caller
 * focuses the first one with something focusable.
 */
export function regionVisitOrder(count: number, current: number, direction: 1 | -1): number[] {
  if (count === 0) return [];
  const order: number[] = [];
  if (current < 0) {
    for (let i = 0; i < count; i++) order.push(direction > 0 ? i : count - 1 - i);
    return order;
  }
  for (let step = 1; step <= count; step++)
    order.push((((current + direction * step) % count) + count) % count);
  return order;
}
