import { autoUpdate, flip, offset, shift, useFloating, type Placement } from "@floating-ui/react";
import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { useOverlay } from "./overlays";

/** Hover must rest this long before a tip appears; keyboard focus shows it at once. */
export const TOOLTIP_DELAY_MS = 450;

/** Spread onto the element the tip describes. */
export interface TooltipTargetProps {
  ref: (node: HTMLElement | null) => void;
  "aria-describedby": string | undefined;
  onMouseEnter: () => void;
  onMouseLeave: () => void;
  onFocus: (event: React.FocusEvent<HTMLElement>) => void;
  onBlur: () => void;
}

export interface TooltipProps {
  /** The tip's text; an empty text shows no tip. */
  content: string;
  placement?: Placement;
  children: (props: TooltipTargetProps) => ReactNode;
}

/**
 * A short description shown beside its target (overlay rank "tooltip", so Escape hides
 * it before anything else). The target names itself; the tip is its description.
 * Its fade is plain CSS, which the reduced-motion rule switches off.
 */
export function Tooltip({ content, placement = "bottom", children }: TooltipProps) {
  const tipId = useId();
  const [shown, setShown] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const {
    refs: { setReference, setFloating },
    floatingStyles,
  } = useFloating({
    open: shown,
    placement,
    strategy: "fixed",
    middleware: [offset(6), flip({ padding: 8 }), shift({ padding: 8 })],
    whileElementsMounted: autoUpdate,
  });
  const visible = shown && content !== "";
  useOverlay("tooltip", visible, () => setShown(false));
  useEffect(() => () => clearTimeout(timer.current), []);
  const hide = () => {
    clearTimeout(timer.current);
    setShown(false);
  };
  return (
    <>
      {children({
        ref: setReference,
        "aria-describedby": visible ? tipId : undefined,
        onMouseEnter: () => {
          clearTimeout(timer.current);
          timer.current = setTimeout(() => setShown(true), TOOLTIP_DELAY_MS);
        },
        onMouseLeave: hide,
        onFocus: (event) => {
          // A click also focuses; only keyboard focus should show the tip at once.
          if (event.currentTarget.matches(":focus-visible")) setShown(true);
        },
        onBlur: hide,
      })}
      {visible ? (
        <div
          ref={setFloating}
          id={tipId}
          role="tooltip"
          className="layer layer-tooltip tooltip-float"
          style={floatingStyles}
        >
          {content}
        </div>
      ) : null}
    </>
  );
}
