// Dragging a rail tool with the pointer: a plain primary press on a movable tool becomes a
// drag once the pointer has moved far enough; a copy of the tool follows the pointer and a
// line shows where it would land. Releasing drops it; Escape, losing the window focus or a
// cancelled pointer ends the drag without moving. The click that ends a drag is swallowed.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from "react";
import { createPortal } from "react-dom";
import { Icon, type IconName } from "../../ui/icons";
import {
  CLICK_SWALLOW_MS,
  dragStarted,
  dropLineY,
  dropPlaceAt,
  type DropPlace,
  type PlacedArea,
  type PlacedTool,
  type Point,
} from "./rail-drag";
import { movableTools, type RailArea, type RailOrder, type RailToolId } from "./rail-order";

interface Press {
  tool: RailToolId;
  button: HTMLElement;
  pointerId: number;
  start: Point;
  dragging: boolean;
  /** Ended by Escape or a lost window focus: the release neither moves nor clicks. */
  cancelled: boolean;
}

interface DragView {
  tool: RailToolId;
  pointer: Point;
  line: { y: number; left: number; width: number } | null;
}

export interface RailDragOptions {
  order: RailOrder;
  buttons: RefObject<Map<RailToolId, HTMLButtonElement>>;
  groups: RefObject<Partial<Record<RailArea, HTMLElement | null>>>;
  /** The look of the copy that follows the pointer. */
  lookOf: (tool: RailToolId) => { icon: IconName; size: number } | null;
  onDrop: (tool: RailToolId, place: DropPlace) => void;
}

const AREAS: readonly RailArea[] = ["top", "bottom"];

/** The tools of an area in drawing order: the movable ones, then the lock where it sits. */
function drawnTools(order: RailOrder, area: RailArea): RailToolId[] {
  return order[area].includes("lock") ? [...movableTools(order, area), "lock"] : movableTools(order, area);
}

export function useRailDrag({ order, buttons, groups, lookOf, onDrop }: RailDragOptions) {
  const [view, setView] = useState<DragView | null>(null);
  const press = useRef<Press | null>(null);
  const swallowUntil = useRef(0);
  const live = useRef({ order, onDrop });
  live.current = { order, onDrop };

  useEffect(() => {
    const placed = () => {
      const areas: PlacedArea[] = AREAS.flatMap((area) => {
        const element = groups.current[area];
        return element ? [{ area, box: element.getBoundingClientRect() }] : [];
      });
      const toolsOf = (area: RailArea): PlacedTool[] =>
        drawnTools(live.current.order, area).flatMap((id) => {
          const element = buttons.current.get(id);
          return element ? [{ id, box: element.getBoundingClientRect() }] : [];
        });
      return { areas, toolsOf };
    };
    const measure = (tool: RailToolId, pointer: Point) => {
      const { areas, toolsOf } = placed();
      const place = dropPlaceAt(areas, toolsOf, tool, pointer);
      const area = place ? areas.find((a) => a.area === place.area) : undefined;
      const line =
        place && area
          ? {
              y: dropLineY(toolsOf(place.area), tool, place, area.box),
              left: area.box.left,
              width: area.box.right - area.box.left,
            }
          : null;
      return { place, line };
    };
    const stopDragging = () => {
      delete document.documentElement.dataset.railDragging;
      setView(null);
    };
    /**
     * Escape, a lost window focus or a cancelled pointer: the button may still be held, so its
     * release (and the click that follows) still belong to the drag. A new press clears what
     * is left.
     */
    const cancel = () => {
      const current = press.current;
      if (!current) return;
      if (current.dragging) current.cancelled = true;
      else press.current = null;
      stopDragging();
    };
    const onDown = () => {
      press.current = null;
    };

    const onMove = (event: PointerEvent) => {
      const current = press.current;
      if (!current || event.pointerId !== current.pointerId || current.cancelled) return;
      const pointer = { x: event.clientX, y: event.clientY };
      if (!current.dragging) {
        if (!dragStarted(current.start, pointer)) return;
        current.dragging = true;
        document.documentElement.dataset.railDragging = "";
        // Keeps the pointer's events coming when it leaves the window.
        try {
          current.button.setPointerCapture(event.pointerId);
        } catch {
          // The pointer is already gone; its cancel ends the drag.
        }
      }
      setView({ tool: current.tool, pointer, line: measure(current.tool, pointer).line });
    };
    const onUp = (event: PointerEvent) => {
      const current = press.current;
      if (!current || event.pointerId !== current.pointerId) return;
      press.current = null;
      if (!current.dragging) return;
      swallowUntil.current = performance.now() + CLICK_SWALLOW_MS;
      stopDragging();
      if (current.cancelled) return;
      const { place } = measure(current.tool, { x: event.clientX, y: event.clientY });
      if (place) live.current.onDrop(current.tool, place);
    };
    const onPointerCancel = (event: PointerEvent) => {
      if (press.current?.pointerId === event.pointerId) cancel();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      const current = press.current;
      if (event.key !== "Escape" || !current?.dragging || current.cancelled) return;
      // The drag takes this Escape; nothing else closes.
      event.preventDefault();
      event.stopPropagation();
      cancel();
    };
    const onClick = (event: MouseEvent) => {
      if (performance.now() > swallowUntil.current) return;
      swallowUntil.current = 0;
      event.preventDefault();
      event.stopPropagation();
    };

    window.addEventListener("pointerdown", onDown, true);
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onUp);
    window.addEventListener("pointercancel", onPointerCancel);
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("click", onClick, true);
    window.addEventListener("blur", cancel);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onUp);
      window.removeEventListener("pointercancel", onPointerCancel);
      window.removeEventListener("keydown", onKeyDown, true);
      window.removeEventListener("click", onClick, true);
      window.removeEventListener("pointerdown", onDown, true);
      window.removeEventListener("blur", cancel);
      delete document.documentElement.dataset.railDragging;
    };
  }, [buttons, groups]);

  /** The pointer-down handler of a movable tool. */
  const onToolPointerDown = (tool: RailToolId, event: ReactPointerEvent<HTMLElement>) => {
    if (event.button !== 0 || event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return;
    press.current = {
      tool,
      button: event.currentTarget,
      pointerId: event.pointerId,
      start: { x: event.clientX, y: event.clientY },
      dragging: false,
      cancelled: false,
    };
  };

  const look = view ? lookOf(view.tool) : null;
  const overlay =
    view && look
      ? createPortal(
          <>
            <div
              className="ws-rail-ghost"
              aria-hidden="true"
              style={{ left: view.pointer.x, top: view.pointer.y }}
            >
              <Icon name={look.icon} size={look.size} />
            </div>
            {view.line ? (
              <div
                className="ws-rail-drop-line"
                aria-hidden="true"
                style={{ top: view.line.y, left: view.line.left, width: view.line.width }}
              />
            ) : null}
          </>,
          document.body,
        )
      : null;

  return { onToolPointerDown, dragging: view?.tool ?? null, overlay };
}
