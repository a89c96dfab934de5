// The edge before the second pane: drag, keys and double-click change its width.
import { useEffect, useRef, useState } from "react";
import { SHEET_DEFAULT, SHEET_MAX, SHEET_MIN, clampSheet, dragWidth, splitterKeyWidth } from "./pane-widths";

export const SPLITTER_TOOLTIP = "Drag to resize · double-click to reset";
const TOOLTIP_DELAY_MS = 500;
const WIDTH_SHOWN_MS = 1500;
const TOOLTIP_ROOM = 48;

export interface SplitterProps {
  width: number;
  controls: string;
  /** A live width during a drag (not stored yet). */
  onLive: (width: number) => void;
  /** A settled width: "now" after a drag or reset, "debounced" after a key. */
  onChange: (width: number, when: "now" | "debounced") => void;
}

export function Splitter({ width, controls, onLive, onChange }: SplitterProps) {
  const [tooltip, setTooltip] = useState<{ x: number; y: number; above: boolean } | null>(null);
  const [widthShown, setWidthShown] = useState(false);
  const hoverTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const shownTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const drag = useRef<{ startX: number; startWidth: number; width: number; frame: number } | null>(null);

  useEffect(
    () => () => {
      clearTimeout(hoverTimer.current);
      clearTimeout(shownTimer.current);
      document.documentElement.removeAttribute("data-resizing");
    },
    [],
  );

  const showWidth = () => {
    setWidthShown(true);
    clearTimeout(shownTimer.current);
    shownTimer.current = setTimeout(() => setWidthShown(false), WIDTH_SHOWN_MS);
  };

  return (
    <div
      role="separator"
      tabIndex={0}
      aria-label="Note pane width"
      aria-orientation="vertical"
      aria-valuenow={width}
      aria-valuemin={SHEET_MIN}
      aria-valuemax={SHEET_MAX}
      aria-controls={controls}
      className="ws-splitter"
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        event.currentTarget.setPointerCapture?.(event.pointerId);
        drag.current = { startX: event.clientX, startWidth: width, width, frame: 0 };
        document.documentElement.setAttribute("data-resizing", "");
        setTooltip(null);
      }}
      onPointerMove={(event) => {
        const current = drag.current;
        if (!current) {
          clearTimeout(hoverTimer.current);
          const { clientX: x, clientY: y } = event;
          hoverTimer.current = setTimeout(
            () => setTooltip({ x, y, above: window.innerHeight - y < TOOLTIP_ROOM }),
            TOOLTIP_DELAY_MS,
          );
          return;
        }
        current.width = dragWidth(current.startWidth, current.startX, event.clientX);
        if (current.frame) return;
        current.frame = requestAnimationFrame(() => {
          current.frame = 0;
          onLive(Math.round(current.width));
        });
      }}
      onPointerUp={(event) => {
        const current = drag.current;
        if (!current) return;
        drag.current = null;
        cancelAnimationFrame(current.frame);
        event.currentTarget.releasePointerCapture?.(event.pointerId);
        document.documentElement.removeAttribute("data-resizing");
        onChange(clampSheet(dragWidth(current.startWidth, current.startX, event.clientX)), "now");
      }}
      onPointerCancel={() => {
        const current = drag.current;
        if (!current) return;
        drag.current = null;
        cancelAnimationFrame(current.frame);
        document.documentElement.removeAttribute("data-resizing");
        onChange(clampSheet(current.width), "now");
      }}
      onPointerLeave={() => {
        clearTimeout(hoverTimer.current);
        setTooltip(null);
      }}
      onDoubleClick={() => onChange(SHEET_DEFAULT, "now")}
      onKeyDown={(event) => {
        const next = splitterKeyWidth(event, width);
        if (next === null) return;
        event.preventDefault();
        if (next === "swallow") return;
        onChange(next, event.key === "Enter" ? "now" : "debounced");
        showWidth();
      }}
    >
      {widthShown ? <span className="ws-splitter-value" aria-hidden="true">{`${width} px`}</span> : null}
      {tooltip ? (
        <span
          role="tooltip"
          className="ws-splitter-tooltip"
          style={{ left: tooltip.x, top: tooltip.above ? tooltip.y - 36 : tooltip.y + 18 }}
        >
          {SPLITTER_TOOLTIP}
        </span>
      ) : null}
    </div>
  );
}
