// Where the keyboard caret goes: the one place that moves it when something opens, closes
// or shows. Opening anything remembers its opener before anything can blur it; closing
// gives the caret back there, else to the heading of the region the opener was in, else to
// the main area (`data-main-area`); landing in a newly shown pane or view waits for it to be
// drawn (a watch on the document, not a timer). Regions carry `data-region`.
//
//   const back = rememberFocus();        // when opening, before any flush or blur
//   ...close...; back.restore();         // a caret that moved on meanwhile stays
//   landFocus(() => surfaceHeading());   // once it is drawn and no modal dialog is open
import { useCallback, useEffect, useRef } from "react";

const tabbableSelector = [
  "a[href]",
  "button",
  "input",
  "select",
  "textarea",
  "summary",
  "[tabindex]",
  "[contenteditable='true']",
].join(",");

const regionControlSelector =
  'input:not([type="hidden"]), select, textarea, button, a[href], [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

/** Enabled, tabbable controls inside root, in document order (layout not asked). */
export function focusableWithin(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(tabbableSelector)).filter((el) => {
    if (el.tabIndex < 0) return false;
    if ((el as HTMLButtonElement).disabled) return false;
    if (el instanceof HTMLInputElement && el.type === "hidden") return false;
    if (el.closest("[inert]") && !root.closest("[inert]")) return false;
    if (el.hidden || el.closest("[hidden]")) return false;
    return true;
  });
}

/** Drawn, enabled and outside anything inert, hidden or hidden from assistive technology. */
function usable(element: Element): element is HTMLElement {
  if (!(element instanceof HTMLElement)) return false;
  if (element.closest("[inert], [hidden], [aria-hidden='true']")) return false;
  if ((element as HTMLButtonElement).disabled) return false;
  return element.getClientRects().length > 0;
}

/** The first search field, else the first enabled, drawn control of a region. */
export function firstFocusable(region: Element): HTMLElement | null {
  const search = [...region.querySelectorAll('input[type="search"], [role="searchbox"]')].find(usable);
  if (search) return search;
  return [...region.querySelectorAll(regionControlSelector)].find(usable) ?? null;
}

/** A drawn heading, made focusable from a script only (never from Tab). */
export function scriptFocusable(heading: HTMLElement | null): HTMLElement | null {
  if (!heading || heading.getClientRects().length === 0) return null;
  if (!heading.hasAttribute("tabindex")) heading.tabIndex = -1;
  return heading;
}

/** A region's heading, else its first control. */
export function headingOrFirst(region: Element | null, headings = "h1, h2"): HTMLElement | null {
  if (!region) return null;
  return scriptFocusable(region.querySelector<HTMLElement>(headings)) ?? firstFocusable(region);
}

/** The element holding the focus, looking through shadow roots. */
export function deepActiveElement(root: Document | ShadowRoot = document): HTMLElement | null {
  const active = root.activeElement as HTMLElement | null;
  if (active?.shadowRoot?.activeElement) return deepActiveElement(active.shadowRoot);
  return active;
}

/** Something to give the caret to: an element, or a way to find it again after a re-render. */
export type FocusCandidate = HTMLElement | null | undefined | (() => HTMLElement | null | undefined);

/** Focuses the first candidate that takes the caret; false when none does. */
export function focusFirst(candidates: readonly FocusCandidate[]): boolean {
  for (const candidate of candidates) {
    const element = typeof candidate === "function" ? candidate() : candidate;
    if (!element?.isConnected || element.matches(":disabled")) continue;
    element.focus();
    if (deepActiveElement() === element) return true;
  }
  return false;
}

// ---- Openers -------------------------------------------------------------------------

interface Layer {
  contains(element: Element): boolean;
  /** Where the caret goes back to once the layer is gone: its opener, then that one's. */
  chain: readonly HTMLElement[];
}

const layers: Layer[] = [];

/** What holding the caret now would give it back to: the element, then each enclosing layer's openers. */
function openerChain(): HTMLElement[] {
  const active = deepActiveElement();
  if (!active || active === document.body) return [];
  for (let i = layers.length - 1; i >= 0; i--) {
    if (layers[i]!.contains(active)) return [active, ...layers[i]!.chain];
  }
  return [active];
}

/**
 * Marks an opened layer (a dialog, the palette) with what it was opened from, so something
 * opened from inside it is given back to that opener once the layer is gone. Returns the
 * function that unmarks it.
 */
export function openLayer(contains: (element: Element) => boolean, back: FocusReturn): () => void {
  const layer: Layer = { contains, chain: back.chain };
  layers.push(layer);
  return () => {
    const at = layers.indexOf(layer);
    if (at >= 0) layers.splice(at, 1);
  };
}

/** True when nobody holds the caret: the page's body, or an element that is gone. */
function caretLost(chain: readonly HTMLElement[]): boolean {
  const active = deepActiveElement();
  if (active === null || active === document.body || !active.isConnected) return true;
  // Focus left at a shadow root's host when the element inside it went away.
  return chain.some((element) => {
    const root = element.getRootNode();
    return root instanceof ShadowRoot && active === root.host;
  });
}

/** Gives the caret to the first of the chain, else its region's heading, else the main area. */
function giveBack(chain: readonly HTMLElement[], region: string | null, prefer: FocusCandidate): boolean {
  if (focusFirst([prefer, ...chain])) return true;
  const regionElement = region ? document.querySelector(`[data-region="${region}"]`) : null;
  if (focusFirst([headingOrFirst(regionElement)])) return true;
  return focusFirst([headingOrFirst(document.querySelector("[data-main-area]"))]);
}

export interface FocusReturn {
  /** The opener, then the openers of the layers it stood in. */
  readonly chain: readonly HTMLElement[];
  /** The `data-region` the opener was in. */
  readonly region: string | null;
  /**
   * Once the caret is lost (the closing render took what held it), gives it back; a caret
   * placed anywhere meanwhile stays. `prefer` goes first: where a command asked for the caret
   * while a dialog kept it.
   */
  restore(prefer?: FocusCandidate): void;
  /** Gives the caret back now, wherever it is (a panel that stays drawn while it slides out). */
  restoreNow(): void;
}

/** How long a give-back waits for the closing render. */
const RESTORE_WAIT_MS = 2000;

/** Remembers what holds the caret now (call it before anything that may blur it). */
export function rememberFocus(): FocusReturn {
  const chain = openerChain();
  const region = chain
    .find((element) => element.closest("[data-region]"))
    ?.closest<HTMLElement>("[data-region]")?.dataset.region;
  return {
    chain,
    region: region ?? null,
    restore(prefer) {
      if (caretLost(chain) && giveBack(chain, region ?? null, prefer)) return;
      whenDocumentChanges(
        () => !caretLost(chain) || giveBack(chain, region ?? null, prefer),
        RESTORE_WAIT_MS,
        {
          focusEnds: true,
        },
      );
    },
    restoreNow() {
      giveBack(chain, region ?? null, null);
    },
  };
}

// ---- Waiting for the document ----------------------------------------------------------

interface Watch {
  stop(): void;
}

/**
 * Runs `attempt` after each change to the document until it returns true, for at most `waitMs`.
 * A press anywhere ends the watch (the person chose a place), and with `focusEnds` so does
 * any element taking the caret.
 */
function whenDocumentChanges(attempt: () => boolean, waitMs: number, ends: { focusEnds: boolean }): Watch {
  const observer = new MutationObserver(() => {
    if (attempt()) stop();
  });
  const timer = setTimeout(() => stop(), waitMs);
  const stop = () => {
    observer.disconnect();
    clearTimeout(timer);
    document.removeEventListener("pointerdown", stop, true);
    if (ends.focusEnds) document.removeEventListener("focusin", stop, true);
  };
  observer.observe(document.documentElement, {
    subtree: true,
    childList: true,
    attributes: true,
    attributeFilter: ["class", "hidden", "inert", "disabled", "data-shows", "data-loading", "aria-modal"],
  });
  document.addEventListener("pointerdown", stop, true);
  if (ends.focusEnds) document.addEventListener("focusin", stop, true);
  return { stop };
}

// ---- Landing ---------------------------------------------------------------------------

/** How long a landing waits for what it lands in to be drawn. */
const LANDING_WAIT_MS = 3000;

let landing: Watch | null = null;

/** True while a modal dialog (the palette closing, a confirm) is still in the document. */
function modalOpen(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

/**
 * Gives the caret to `target()` as soon as it finds something and no modal dialog is open
 * (one closing gives its caret back first). One landing at a time: a newer one, or a press
 * anywhere, cancels it. Returns the cancel function.
 */
export function landFocus(target: () => HTMLElement | null, waitMs = LANDING_WAIT_MS): () => void {
  landing?.stop();
  const attempt = () => {
    if (modalOpen()) return false;
    const element = target();
    return element !== null && focusFirst([element]);
  };
  if (attempt()) return () => {};
  const watch = whenDocumentChanges(attempt, waitMs, { focusEnds: false });
  landing = watch;
  return () => {
    watch.stop();
    if (landing === watch) landing = null;
  };
}

// ---- Region keys (F6, Shift+F6, Mod-n) -------------------------------------------------

/** The present regions in the given order. */
function presentRegions(order: readonly string[]): HTMLElement[] {
  const found = new Map<string, HTMLElement>();
  for (const element of document.querySelectorAll<HTMLElement>("[data-region]")) {
    const name = element.dataset.region ?? "";
    if (!found.has(name) && usable(element)) found.set(name, element);
  }
  return order.flatMap((name) => found.get(name) ?? []);
}

/**
 * The indexes of the present regions to try, nearest first, starting after the one holding
 * the focus (or at the first/last when the focus is in none), wrapping around.
 */
export function regionVisitOrder(count: number, current: number, direction: 1 | -1): number[] {
  if (count === 0) return [];
  const visits: number[] = [];
  if (current < 0) {
    for (let i = 0; i < count; i++) visits.push(direction > 0 ? i : count - 1 - i);
    return visits;
  }
  for (let step = 1; step <= count; step++)
    visits.push((((current + direction * step) % count) + count) % count);
  return visits;
}

/** Moves to the next (1) or previous (-1) region holding something focusable; false when none. */
export function moveRegion(order: readonly string[], direction: 1 | -1): boolean {
  const regions = presentRegions(order);
  const active = deepActiveElement();
  const current = regions.findIndex((region) => active !== null && region.contains(active));
  return regionVisitOrder(regions.length, current, direction).some((index) =>
    focusFirst([firstFocusable(regions[index]!)]),
  );
}

/** Focuses one region's first control; false when it is absent or empty. */
export function focusRegion(order: readonly string[], name: string): boolean {
  const region = presentRegions(order).find((element) => element.dataset.region === name);
  return focusFirst([region ? firstFocusable(region) : null]);
}

// ---- Inside one screen -----------------------------------------------------------------

/**
 * Keeps Tab and Shift+Tab inside root, wrapping at both ends. Returns true when it
 * moved the focus itself (the caller then prevents the browser's own move).
 */
export function cycleFocus(root: HTMLElement, backwards: boolean): boolean {
  const items = focusableWithin(root);
  if (items.length === 0) {
    root.focus();
    return true;
  }
  const index = items.indexOf(document.activeElement as HTMLElement);
  const last = items.length - 1;
  const next =
    index === -1
      ? backwards
        ? last
        : 0
      : backwards
        ? index === 0
          ? last
          : index - 1
        : index === last
          ? 0
          : index + 1;
  items[next]!.focus();
  return true;
}

/**
 * After the next render, gives the caret to the first candidate that can take it then: an
 * action whose button is disabled while it runs, an editor's opener once the editor is gone,
 * an item's button that the render has only now drawn.
 */
export function useFocusAfterRender(): (candidates: readonly FocusCandidate[]) => void {
  const pending = useRef<readonly FocusCandidate[] | null>(null);
  useEffect(() => {
    const candidates = pending.current;
    if (!candidates) return;
    pending.current = null;
    focusFirst(candidates);
  });
  return useCallback((candidates: readonly FocusCandidate[]) => {
    pending.current = candidates;
  }, []);
}

/** Mod is Command on Apple platforms and Ctrl elsewhere; both are accepted for confirmations. */
export function isModEnter(event: { key: string; ctrlKey: boolean; metaKey: boolean }): boolean {
  return event.key === "Enter" && (event.ctrlKey || event.metaKey);
}
