import { IDLE_CHECK_MS } from "./edition";
import type { ShellController } from "./shell-controller";

export interface EventHost {
  addEventListener(type: string, listener: (event: Event) => void, capture?: boolean): void;
  removeEventListener(type: string, listener: (event: Event) => void, capture?: boolean): void;
  setInterval(handler: () => void, ms: number): number;
  clearInterval(id: number): void;
}

/** Wires the window's events and the idle timer to the shell; returns the undo. */
// "visibilitychange" is fired at the document and bubbles to the window, so one target serves.
export function bindShellEvents(win: EventHost, shell: ShellController): () => void {
  const onTheme = (event: Event) => shell.themeEvent((event as CustomEvent).detail);
  const onClose = () => void shell.closeRequest();
  const onVisibility = () => void shell.visibilityChanged();
  const onPointer = () => shell.activity();
  const onKey = (event: Event) => shell.onKeyDown(event as KeyboardEvent);
  const onPageHide = () => shell.pageHidden();
  const onPageShow = (event: Event) => {
    if ((event as PageTransitionEvent).persisted) shell.pageRestored();
  };
  const pairs: Array<[EventHost, string, (e: Event) => void]> = [
    [win, "vanta-theme", onTheme],
    [win, "vanta-close-request", onClose],
    [win, "visibilitychange", onVisibility],
    [win, "pointerdown", onPointer],
    [win, "keydown", onKey],
    [win, "pagehide", onPageHide],
    [win, "pageshow", onPageShow],
  ];
  // Every key press counts for the idle lock, also one an overlay takes in the capture
  // phase and stops (Escape closing a dialog): so the count is taken in the capture
  // phase too, and a stopped event cannot hide it.
  const onAnyKey = () => shell.activity();
  for (const [target, type, fn] of pairs) target.addEventListener(type, fn);
  win.addEventListener("keydown", onAnyKey, true);
  const timer = win.setInterval(() => shell.idleTick(), IDLE_CHECK_MS);
  return () => {
    win.removeEventListener("keydown", onAnyKey, true);
    for (const [target, type, fn] of pairs) target.removeEventListener(type, fn);
    win.clearInterval(timer);
  };
}
