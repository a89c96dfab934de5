// The application rail: the finance navigation and quick entry on top, then the arranged
// tools (order from `notes.rail`), the lock always last. A tool moves by its context menu
// ("Arrange rail"), Alt+Shift+arrows or a drag; each move is saved and announced.
import { useRef, useState, type ReactNode } from "react";
import { useFocusAfterRender } from "../../ui/focus";
import { Icon, type IconName } from "../../ui/icons";
import { IconButton } from "../../ui/IconButton";
import { Menu, type MenuEntry } from "../../ui/Menu";
import { droppedOrder } from "./rail-drag";
import {
  DEFAULT_RAIL_ORDER,
  areaOf,
  movableTools,
  movedAnnouncement,
  stepRailTool,
  switchRailArea,
  type RailArea,
  type RailOrder,
  type RailToolId,
} from "./rail-order";
import { useRailDrag } from "./use-rail-drag";

export interface RailTool {
  id: RailToolId;
  label: string;
  icon: IconName;
  hint?: string;
  pressed?: boolean;
  expanded?: boolean;
  disabled?: boolean;
  keyShortcuts?: string;
  run: () => void;
}

export interface RailProps {
  /** The finance navigation and quick entry. */
  navigation: ReactNode;
  tools: readonly RailTool[];
  order: RailOrder;
  onOrder: (order: RailOrder) => void;
  /** The slide while focus mode is turned off ("enter") or on ("leave"). */
  motion: "enter" | "leave" | null;
}

export function Rail({ navigation, tools, order, onOrder, motion }: RailProps) {
  const [announcement, setAnnouncement] = useState("");
  const [contextMenu, setContextMenu] = useState<{ tool: RailToolId; x: number; y: number } | null>(null);
  const buttons = useRef(new Map<RailToolId, HTMLButtonElement>());
  const groups = useRef<Partial<Record<RailArea, HTMLElement | null>>>({});
  const byId = new Map(tools.map((tool) => [tool.id, tool]));
  const focusAfterRender = useFocusAfterRender();

  const move = (tool: RailToolId, next: RailOrder | null) => {
    if (!next || next === order) return;
    onOrder(next);
    const area = areaOf(next, tool);
    const label = byId.get(tool)?.label ?? tool;
    if (area) setAnnouncement(movedAnnouncement(label, area));
    // The moved tool keeps the caret once it is drawn in its new place.
    focusAfterRender([() => buttons.current.get(tool)]);
  };

  const drag = useRailDrag({
    order,
    buttons,
    groups,
    lookOf: (id) => {
      const tool = byId.get(id);
      return tool ? { icon: tool.icon, size: id === "new-tab" ? 22 : 16 } : null;
    },
    onDrop: (tool, place) => move(tool, droppedOrder(order, tool, place)),
  });

  const menuItems = (tool: RailToolId): MenuEntry[] => {
    const area = areaOf(order, tool) ?? "top";
    const other: RailArea = area === "top" ? "bottom" : "top";
    const up = stepRailTool(order, tool, -1);
    const down = stepRailTool(order, tool, 1);
    return [
      {
        label: "Move up",
        onSelect: () => move(tool, up),
        ...(up ? {} : { disabledReason: "Already first." }),
      },
      {
        label: "Move down",
        onSelect: () => move(tool, down),
        ...(down ? {} : { disabledReason: "Already last." }),
      },
      { label: `Move to ${other} area`, onSelect: () => move(tool, switchRailArea(order, tool)) },
      { kind: "divider" },
      { label: "Reset rail order", onSelect: () => move(tool, DEFAULT_RAIL_ORDER) },
    ];
  };

  const drawTool = (id: RailToolId) => {
    const tool = byId.get(id);
    if (!tool) return null;
    const movable = id !== "lock";
    return (
      <IconButton
        key={id}
        ref={(element) => {
          if (element) buttons.current.set(id, element);
          else buttons.current.delete(id);
        }}
        icon={tool.icon}
        label={tool.label}
        tooltip={tool.hint ?? tool.label}
        // Beside the rail, not over the next tool below.
        tooltipPlacement="right"
        size={id === "new-tab" ? 22 : 16}
        pressed={tool.pressed}
        aria-expanded={tool.expanded}
        aria-keyshortcuts={tool.keyShortcuts}
        disabled={tool.disabled}
        className={drag.dragging === id ? "ws-rail-tool ws-rail-tool-dragged" : "ws-rail-tool"}
        onClick={() => tool.run()}
        {...(movable ? { onPointerDown: (event) => drag.onToolPointerDown(id, event) } : {})}
        onContextMenu={(event) => {
          if (!movable) return;
          event.preventDefault();
          setContextMenu({ tool: id, x: event.clientX, y: event.clientY });
        }}
        onKeyDown={(event) => {
          if (!movable) return;
          if ((event.key === "F10" && event.shiftKey) || event.key === "ContextMenu") {
            event.preventDefault();
            const box = event.currentTarget.getBoundingClientRect();
            setContextMenu({ tool: id, x: box.right, y: box.top });
            return;
          }
          if (!event.altKey || !event.shiftKey || event.ctrlKey || event.metaKey) return;
          if (event.key === "ArrowUp" || event.key === "ArrowDown") {
            event.preventDefault();
            move(id, stepRailTool(order, id, event.key === "ArrowUp" ? -1 : 1));
          } else if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
            event.preventDefault();
            move(id, switchRailArea(order, id));
          }
        }}
      />
    );
  };

  const lockArea = areaOf(order, "lock") ?? "bottom";
  const group = (area: RailArea, label: string) => (
    <div
      ref={(element) => {
        groups.current[area] = element;
      }}
      role="group"
      aria-label={label}
      className={`ws-rail-tools ws-rail-${area}`}
    >
      {movableTools(order, area).map(drawTool)}
      {lockArea === area ? drawTool("lock") : null}
    </div>
  );

  return (
    <div className={motion ? `ws-rail ws-rail-${motion}` : "ws-rail"} data-region="rail">
      <div className="ws-rail-brand" aria-hidden="true">
        <Icon name="shield" size={18} />
      </div>
      {navigation}
      {group("top", "Top rail tools")}
      <div className="ws-rail-spacer" />
      {group("bottom", "Bottom rail tools")}
      <p className="visually-hidden" aria-live="polite">
        {announcement}
      </p>
      {drag.overlay}
      {contextMenu ? (
        <Menu
          label="Arrange rail"
          items={menuItems(contextMenu.tool)}
          anchor={{
            getBoundingClientRect: () => new DOMRect(contextMenu.x, contextMenu.y, 0, 0),
          }}
          onClose={(reason) => {
            const tool = contextMenu.tool;
            setContextMenu(null);
            if (reason !== "outside") buttons.current.get(tool)?.focus();
          }}
        />
      ) : null}
    </div>
  );
}
