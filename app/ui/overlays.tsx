import { createContext, useContext, useEffect, useRef, useState, type ReactNode } from "react";
import { OverlayStack, type OverlayEntry, type OverlayKind } from "./overlay-stack";

const OverlayContext = createContext<OverlayStack | null>(null);

// A page without a provider (a component test, say) still gets one stack, so layers always rank.
let fallbackStack: OverlayStack | null = null;
function defaultStack(): OverlayStack {
  if (!fallbackStack) {
    const stack = new OverlayStack();
    fallbackStack = stack;
    if (typeof window !== "undefined") window.addEventListener("keydown", (e) => escapeKey(stack, e), true);
  }
  return fallbackStack;
}

function escapeKey(stack: OverlayStack, event: KeyboardEvent): void {
  if (event.key !== "Escape" || event.defaultPrevented) return;
  if (stack.escape()) {
    event.preventDefault();
    event.stopPropagation();
  }
}

export function useOverlayStack(): OverlayStack {
  return useContext(OverlayContext) ?? defaultStack();
}

/**
 * Owns the page's overlay stack and the one Escape listener for it. Listening in the
 * capture phase lets the top layer take Escape before any control inside it reacts.
 */
export function OverlayProvider({ children, stack }: { children: ReactNode; stack?: OverlayStack }) {
  const [own] = useState(() => stack ?? new OverlayStack());
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => escapeKey(own, event);
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [own]);
  return <OverlayContext.Provider value={own}>{children}</OverlayContext.Provider>;
}

/**
 * Registers a layer while active. The close callback is read through a ref so a
 * re-render with a new closure does not reorder the stack.
 */
export function useOverlay(kind: OverlayKind, active: boolean, close?: () => void): OverlayEntry | null {
  const stack = useOverlayStack();
  const closeRef = useRef(close);
  closeRef.current = close;
  const [entry, setEntry] = useState<OverlayEntry | null>(null);
  const closable = close !== undefined;
  useEffect(() => {
    if (!active) return;
    const e = stack.open(kind, closable ? () => closeRef.current?.() : undefined);
    setEntry(e);
    return () => {
      stack.remove(e);
      setEntry(null);
    };
  }, [stack, kind, active, closable]);
  return entry;
}
