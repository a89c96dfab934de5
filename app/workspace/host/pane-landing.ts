// Where the keyboard focus lands when a pane starts showing something the user chose (a
// transaction from the palette or a list, a view from the palette): its main heading, else
// its first control. The content may still be loading and a closing dialog gives the focus
// back to its opener first, so the landing waits for both, frame by frame, for a while.
import { firstFocusable } from "./region-focus";

/** How long a landing waits for the pane's content before giving up. */
const LANDING_WAIT_MS = 3000;

export type PaneSurface = `pane-${1 | 2 | 3}-surface`;

/** The element to focus in a pane's reading surface: a blank pane's chooser, else its main heading, else its first control. */
export function landingTarget(surface: HTMLElement): HTMLElement | null {
  const chooser = surface.querySelector<HTMLElement>("[data-pane-chooser]");
  if (chooser && chooser.getClientRects().length > 0) return chooser;
  const heading = surface.querySelector<HTMLElement>("h1");
  if (heading && heading.getClientRects().length > 0) {
    // A heading takes the focus only from a script, never from Tab.
    if (!heading.hasAttribute("tabindex")) heading.tabIndex = -1;
    return heading;
  }
  return firstFocusable(surface);
}

/** True while a modal dialog (the palette closing, a confirm) is still in the document. */
function modalOpen(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

/**
 * Focuses the landing target of a pane once its surface shows `shows` (its `data-shows`) and
 * no modal dialog is open. A press anywhere meanwhile cancels it: the user chose a place.
 * Returns the cancel function.
 */
export function landFocus(region: PaneSurface, shows: string, waitMs = LANDING_WAIT_MS): () => void {
  let frame = 0;
  const started = performance.now();
  const cancel = () => {
    cancelAnimationFrame(frame);
    document.removeEventListener("pointerdown", cancel, true);
  };
  const attempt = () => {
    const surface = document.querySelector<HTMLElement>(`[data-region="${region}"]`);
    const showing = surface?.dataset.shows === shows;
    const target = showing && surface && !modalOpen() ? landingTarget(surface) : null;
    // Lazy screens draw their heading a moment after the pane switched.
    const loaded =
      target !== null &&
      (target.tagName === "H1" ||
        target.hasAttribute("data-pane-chooser") ||
        performance.now() - started > 300);
    if (target && loaded) {
      cancel();
      target.focus();
      return;
    }
    if (performance.now() - started > waitMs) {
      cancel();
      return;
    }
    frame = requestAnimationFrame(attempt);
  };
  document.addEventListener("pointerdown", cancel, true);
  frame = requestAnimationFrame(attempt);
  return cancel;
}
