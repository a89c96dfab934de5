// The geometry of dragging a rail tool: when a press becomes a drag, which area and place a
// pointer drops on, where the drop line is drawn, and the order a drop makes.
import { moveRailTool, type RailArea, type RailOrder, type RailToolId } from "./rail-order";

/** How far the pointer moves before a press on a tool becomes a drag. */
export const DRAG_THRESHOLD_PX = 8;
/** An area accepts a drop this far outside its box on each side. */
export const DROP_AREA_MARGIN_PX = 12;
/** A click arriving this soon after a drag ended belongs to the drag, not to the tool. */
export const CLICK_SWALLOW_MS = 350;

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface Box {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

export interface PlacedArea {
  readonly area: RailArea;
  readonly box: Box;
}

export interface PlacedTool {
  readonly id: RailToolId;
  readonly box: Box;
}

export interface DropPlace {
  readonly area: RailArea;
  /** The tool the dragged one goes before; null for the end of the area. */
  readonly before: RailToolId | null;
}

export function dragStarted(start: Point, now: Point): boolean {
  return Math.hypot(now.x - start.x, now.y - start.y) >= DRAG_THRESHOLD_PX;
}

function widenedContains(box: Box, point: Point): boolean {
  const m = DROP_AREA_MARGIN_PX;
  return (
    point.x >= box.left - m && point.x <= box.right + m && point.y >= box.top - m && point.y <= box.bottom + m
  );
}

/** The first area whose box, widened on each side, holds the pointer. */
export function dropAreaAt(areas: readonly PlacedArea[], pointer: Point): RailArea | null {
  return areas.find((placed) => widenedContains(placed.box, pointer))?.area ?? null;
}

/** Before the first other tool (in drawing order) whose vertical middle lies below the pointer. */
export function dropBeforeAt(
  tools: readonly PlacedTool[],
  dragged: RailToolId,
  pointerY: number,
): RailToolId | null {
  const below = tools.find((tool) => tool.id !== dragged && (tool.box.top + tool.box.bottom) / 2 > pointerY);
  return below?.id ?? null;
}

/**
 * Where a pointer drops: the area, and the place in it. The lock is drawn last, so the end of
 * its area is just before it.
 */
export function dropPlaceAt(
  areas: readonly PlacedArea[],
  toolsOf: (area: RailArea) => readonly PlacedTool[],
  dragged: RailToolId,
  pointer: Point,
): DropPlace | null {
  const area = dropAreaAt(areas, pointer);
  if (area === null) return null;
  const tools = toolsOf(area);
  const before = dropBeforeAt(tools, dragged, pointer.y);
  const lockHere = tools.some((tool) => tool.id === "lock");
  return { area, before: before ?? (lockHere ? "lock" : null) };
}

/** The vertical place of the drop line: above the tool it goes before, else below the area's last tool. */
export function dropLineY(
  tools: readonly PlacedTool[],
  dragged: RailToolId,
  place: DropPlace,
  area: Box,
): number {
  const others = tools.filter((tool) => tool.id !== dragged);
  const before = others.find((tool) => tool.id === place.before);
  if (before) return before.box.top;
  const last = others[others.length - 1];
  return last ? last.box.bottom : area.top;
}

function sameList(a: readonly RailToolId[], b: readonly RailToolId[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

/** The order after dropping; null when the drop leaves the order as it was. */
export function droppedOrder(order: RailOrder, tool: RailToolId, place: DropPlace): RailOrder | null {
  const next = moveRailTool(order, tool, place.area, place.before);
  return sameList(next.top, order.top) && sameList(next.bottom, order.bottom) ? null : next;
}
