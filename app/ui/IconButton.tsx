import {
  autoUpdate,
  flip,
  offset,
  shift,
  useFloating,
  useMergeRefs,
  type Placement,
} from "@floating-ui/react";
import { forwardRef, useEffect, useId, useRef, useState, type ButtonHTMLAttributes } from "react";
import { Icon, type IconName } from "./icons";
import { useOverlay } from "./overlays";

export interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "children"> {
  icon: IconName;
  /** The accessible name. */
  label: string;
  /** Shown on hover and focus; defaults to the label. */
  tooltip?: string;
  pressed?: boolean;
  /** Where the tooltip goes; it flips and shifts to stay inside the window. */
  tooltipPlacement?: Placement;
  size?: number;
  /** Show the label as text beside the icon. */
  showLabel?: boolean;
}

const HOVER_DELAY_MS = 450;

/** An icon button whose tooltip is a real overlay (rank "tooltip"): Escape hides it first. */
export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  {
    icon,
    label,
    tooltip,
    pressed,
    tooltipPlacement = "bottom-end",
    size = 16,
    showLabel = false,
    className,
    onMouseEnter,
    onMouseLeave,
    onFocus,
    onBlur,
    ...rest
  },
  ref,
) {
  const tipId = useId();
  const [shown, setShown] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const tip = tooltip ?? label;
  const {
    refs: { setReference, setFloating },
    floatingStyles,
  } = useFloating({
    open: shown,
    placement: tooltipPlacement,
    strategy: "fixed",
    middleware: [offset(6), flip({ padding: 8 }), shift({ padding: 8 })],
    whileElementsMounted: autoUpdate,
  });
  const buttonRef = useMergeRefs([ref, setReference]);
  useOverlay("tooltip", shown, () => setShown(false));
  useEffect(() => () => clearTimeout(timer.current), []);
  const hide = () => {
    clearTimeout(timer.current);
    setShown(false);
  };
  return (
    <span className="tip-anchor">
      <button
        {...rest}
        ref={buttonRef}
        type={rest.type ?? "button"}
        className={["icon-button", showLabel ? "icon-button-labelled" : "", className ?? ""]
          .filter(Boolean)
          .join(" ")}
        aria-label={showLabel ? undefined : label}
        aria-pressed={pressed}
        aria-describedby={shown && tip !== label ? tipId : undefined}
        onMouseEnter={(e) => {
          clearTimeout(timer.current);
          timer.current = setTimeout(() => setShown(true), HOVER_DELAY_MS);
          onMouseEnter?.(e);
        }}
        onMouseLeave={(e) => {
          hide();
          onMouseLeave?.(e);
        }}
        onFocus={(e) => {
          // Only keyboard focus shows the tip at once; a click should not flash it.
          if (e.currentTarget.matches(":focus-visible")) setShown(true);
          onFocus?.(e);
        }}
        onBlur={(e) => {
          hide();
          onBlur?.(e);
        }}
      >
        <Icon name={icon} size={size} />
        {showLabel ? <span>{label}</span> : null}
      </button>
      {shown ? (
        <span
          ref={setFloating}
          role="tooltip"
          id={tipId}
          className="layer layer-tooltip tooltip"
          style={floatingStyles}
        >
          {tip}
        </span>
      ) : null}
    </span>
  );
});
