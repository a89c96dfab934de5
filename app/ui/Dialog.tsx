import { useEffect, useId, useRef, type ReactNode, type RefObject } from "react";
import { createPortal } from "react-dom";
import { cycleFocus, focusableWithin, isModEnter, openLayer, rememberFocus } from "./focus";
import { useOverlay, useOverlayStack } from "./overlays";

export interface DialogProps {
  /** The heading, which also names the dialog. */
  title: string;
  onCancel: () => void;
  /** Ctrl/⌘+Enter runs this; leave it out where there is nothing to confirm. */
  onConfirm?: () => void;
  /** While false (say, while a restore runs), Escape and a backdrop press do nothing. */
  cancellable?: boolean;
  /** Focused on the next frame; otherwise the first enabled control is. */
  initialFocus?: RefObject<HTMLElement | null>;
  tone?: "default" | "danger";
  className?: string;
  /** Extra attributes for the dialog element, e.g. a data- marker other code looks for. */
  attributes?: Record<`data-${string}`, string>;
  describedBy?: string;
  /** Its place in the overlay stack: the command palette sits below dialogs. */
  layer?: "dialog" | "palette";
  children: ReactNode;
}

/**
 * The one modal dialog of the page: focus stays inside (Tab cycles), Escape and a press
 * on the backdrop cancel, Ctrl/⌘+Enter confirms, and focus returns to where it was.
 */
export function Dialog({
  title,
  onCancel,
  onConfirm,
  cancellable = true,
  initialFocus,
  tone = "default",
  className,
  attributes,
  describedBy,
  layer = "dialog",
  children,
}: DialogProps) {
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);
  const stack = useOverlayStack();
  const cancelRef = useRef(onCancel);
  cancelRef.current = onCancel;
  const cancellableRef = useRef(cancellable);
  cancellableRef.current = cancellable;
  const entry = useOverlay(layer, true, () => {
    if (cancellableRef.current) cancelRef.current();
  });

  // Where a command run from inside the dialog asked for the caret, which the dialog kept.
  const wanted = useRef<HTMLElement | null>(null);

  // Remember the opener on open and give the caret back on close; a dialog is a layer, so
  // what is opened from inside it goes back to its opener once it is gone.
  useEffect(() => {
    const back = rememberFocus();
    const unmark = openLayer((element) => panel.current?.contains(element) === true, back);
    const frame = requestAnimationFrame(() => {
      const root = panel.current;
      if (!root) return;
      const target = initialFocus?.current ?? focusableWithin(root)[0] ?? root;
      target.focus();
    });
    return () => {
      cancelAnimationFrame(frame);
      unmark();
      back.restore(wanted.current);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only on open and close
  }, []);

  // Focus that wanders outside (a click on the page behind, a command moving it) is brought
  // back in; where a command sent it is given once the dialog closes.
  useEffect(() => {
    let pressing = false;
    const onPress = (event: PointerEvent) => (pressing = event.type === "pointerdown");
    const onFocusIn = (event: FocusEvent) => {
      const root = panel.current;
      if (!root || !entry || !stack.isTop(entry)) return;
      const target = event.target as Node | null;
      if (target && root.contains(target)) return;
      if (target instanceof HTMLElement && !pressing) wanted.current = target;
      const first = focusableWithin(root)[0] ?? root;
      first.focus();
    };
    document.addEventListener("focusin", onFocusIn);
    document.addEventListener("pointerdown", onPress, true);
    document.addEventListener("pointerup", onPress, true);
    return () => {
      document.removeEventListener("focusin", onFocusIn);
      document.removeEventListener("pointerdown", onPress, true);
      document.removeEventListener("pointerup", onPress, true);
    };
  }, [entry, stack]);

  const onKeyDown = (event: React.KeyboardEvent<HTMLDivElement>) => {
    if (entry && !stack.isTop(entry)) return;
    if (event.key === "Tab") {
      if (panel.current && cycleFocus(panel.current, event.shiftKey)) event.preventDefault();
      return;
    }
    if (onConfirm && isModEnter(event)) {
      event.preventDefault();
      onConfirm();
    }
  };

  const onBackdrop = (event: React.MouseEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    event.preventDefault();
    if (cancellable) onCancel();
  };

  return createPortal(
    <div
      className={`layer layer-${layer} dialog-backdrop`}
      onMouseDown={onBackdrop}
      data-testid="dialog-backdrop"
    >
      <div
        {...attributes}
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={describedBy}
        tabIndex={-1}
        className={["dialog", tone === "danger" ? "dialog-danger" : "", className ?? ""]
          .filter(Boolean)
          .join(" ")}
        onKeyDown={onKeyDown}
      >
        <h2 id={titleId} className="dialog-title">
          {title}
        </h2>
        {children}
      </div>
    </div>,
    document.body,
  );
}
