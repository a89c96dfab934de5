// The rail tools' arrangement stored in `notes.rail`: which stored orders are accepted and
// how a tool moves. The lock is fixed last and never moves.

export const RAIL_TOOL_IDS = [
  "new-tab",
  "search",
  "recent",
  "bookmarks",
  "files",
  "theme",
  "settings",
  "lock",
] as const;
export type RailToolId = (typeof RAIL_TOOL_IDS)[number];
export type RailArea = "top" | "bottom";

export interface RailOrder {
  readonly top: readonly RailToolId[];
  readonly bottom: readonly RailToolId[];
}

export const DEFAULT_RAIL_ORDER: RailOrder = {
  top: ["new-tab", "search", "recent", "bookmarks", "files"],
  bottom: ["theme", "settings", "lock"],
};

function isToolId(value: unknown): value is RailToolId {
  return typeof value === "string" && (RAIL_TOOL_IDS as readonly string[]).includes(value);
}

function holdsEachOnce(ids: readonly unknown[], expected: readonly RailToolId[]): boolean {
  return ids.length === expected.length && expected.every((id) => ids.filter((x) => x === id).length === 1);
}

/** A stored order, or the default when it is not a complete arrangement of the tools. */
export function acceptRailOrder(stored: unknown): RailOrder {
  if (typeof stored !== "object" || stored === null) return DEFAULT_RAIL_ORDER;
  const { top, bottom } = stored as { top?: unknown; bottom?: unknown };
  if (!Array.isArray(top) || !Array.isArray(bottom)) return DEFAULT_RAIL_ORDER;
  const all: unknown[] = [...(top as unknown[]), ...(bottom as unknown[])];
  if (!all.every(isToolId)) return DEFAULT_RAIL_ORDER;
  const order: RailOrder = { top: top as RailToolId[], bottom: bottom as RailToolId[] };
  if (holdsEachOnce(all, RAIL_TOOL_IDS)) return order;
  if (
    !holdsEachOnce(
      all,
      RAIL_TOOL_IDS.filter((id) => id !== "new-tab"),
    )
  )
    return DEFAULT_RAIL_ORDER;
  // An order saved before the new-pane tool existed: it goes just before search.
  const area: RailArea = order.top.includes("search") ? "top" : "bottom";
  const list = [...order[area]];
  list.splice(list.indexOf("search"), 0, "new-tab");
  return { ...order, [area]: list };
}

export function areaOf(order: RailOrder, tool: RailToolId): RailArea | null {
  if (order.top.includes(tool)) return "top";
  if (order.bottom.includes(tool)) return "bottom";
  return null;
}

/** Moves a tool into an area before another tool (or to its end). The lock never moves. */
export function moveRailTool(
  order: RailOrder,
  tool: RailToolId,
  area: RailArea,
  before: RailToolId | null,
): RailOrder {
  if (tool === "lock" || tool === before) return order;
  const top = order.top.filter((id) => id !== tool);
  const bottom = order.bottom.filter((id) => id !== tool);
  const target = area === "top" ? top : bottom;
  const at = before === null ? -1 : target.indexOf(before);
  target.splice(at < 0 ? target.length : at, 0, tool);
  return { top, bottom };
}

/** The movable tools of an area in drawing order: the lock is drawn apart, last. */
export function movableTools(order: RailOrder, area: RailArea): RailToolId[] {
  return order[area].filter((id) => id !== "lock");
}

/** Alt+Shift+Up/Down: one place within the area, skipping the lock. Null when already at that end. */
export function stepRailTool(order: RailOrder, tool: RailToolId, direction: -1 | 1): RailOrder | null {
  const area = areaOf(order, tool);
  if (area === null || tool === "lock") return null;
  const tools = movableTools(order, area);
  const index = tools.indexOf(tool);
  const target = index + direction;
  if (target < 0 || target >= tools.length) return null;
  const rest = tools.filter((id) => id !== tool);
  const before = direction < 0 ? tools[target] : (rest[index + 1] ?? null);
  return moveRailTool(order, tool, area, before ?? (order[area].includes("lock") ? "lock" : null));
}

/** Alt+Shift+Left/Right and "Move to {area} area": the end of the other area. */
export function switchRailArea(order: RailOrder, tool: RailToolId): RailOrder {
  const area = areaOf(order, tool);
  if (area === null || tool === "lock") return order;
  const other: RailArea = area === "top" ? "bottom" : "top";
  // The lock stays last, so a tool moved into the lock's area lands before it.
  return moveRailTool(order, tool, other, order[other].includes("lock") ? "lock" : null);
}

export function movedAnnouncement(label: string, area: RailArea): string {
  return `${label} moved to the ${area} area`;
}
