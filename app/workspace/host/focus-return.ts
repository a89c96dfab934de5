// Giving the caret back when something closes (settings, the composer, the palette, the
// keyboard help): what opened it is remembered before anything can blur it, and on close
// the caret goes back there, else to the heading of the region it was in, else to the main
// area. Something opened from inside another opened layer (a palette command opening the
// composer) is given back to that layer's opener, since the layer itself is gone by then.
//
//   const back = rememberFocus();        // when opening, before any flush or blur
//   ...close...; back.restore();         // after the closing render; a caret moved on stays
import { firstFocusable } from "./region-focus";

/** The element holding the focus, looking through shadow roots. */
export function deepActiveElement(root: Document | ShadowRoot = document): HTMLElement | null {
  const active = root.activeElement as HTMLElement | null;
  if (active?.shadowRoot?.activeElement) return deepActiveElement(active.shadowRoot);
  return active;
}

interface Layer {
  contains(element: Element): boolean;
  opener: HTMLElement | null;
}

const layers: Layer[] = [];

/**
 * Marks an opened layer (a dialog the workspace owns) with what it was opened from; returns
 * the function that unmarks it when it closes.
 */
export function openLayer(contains: (element: Element) => boolean, opener: HTMLElement | null): () => void {
  const layer: Layer = { contains, opener };
  layers.push(layer);
  return () => {
    const at = layers.indexOf(layer);
    if (at >= 0) layers.splice(at, 1);
  };
}

/** The element to give the caret back to later. */
export function currentOpener(): HTMLElement | null {
  const active = deepActiveElement();
  if (!active || active === document.body) return null;
  for (let i = layers.length - 1; i >= 0; i--) {
    if (layers[i]!.contains(active)) return layers[i]!.opener;
  }
  return active;
}

export interface FocusReturn {
  readonly opener: HTMLElement | null;
  /** The `data-region` the opener was in. */
  readonly region: string | null;
  /** On the next frame (after the closing render), gives the caret back unless it moved on. */
  restore(): void;
}

function lost(): boolean {
  const active = deepActiveElement();
  return active === null || active === document.body || !active.isConnected;
}

function focusHere(element: HTMLElement | null): boolean {
  if (!element?.isConnected) return false;
  element.focus();
  return deepActiveElement() === element;
}

/** A region's heading (focusable from a script only), else its first control. */
function regionLanding(region: Element | null): HTMLElement | null {
  if (!region) return null;
  const heading = region.querySelector<HTMLElement>("h1, h2");
  if (heading && heading.getClientRects().length > 0) {
    if (!heading.hasAttribute("tabindex")) heading.tabIndex = -1;
    return heading;
  }
  return firstFocusable(region);
}

/** Gives the caret to the opener, else its region's heading, else the main area. */
export function giveFocusBack(opener: HTMLElement | null, region: string | null): void {
  if (focusHere(opener)) return;
  const regionElement = region ? document.querySelector(`[data-region="${region}"]`) : null;
  if (focusHere(regionLanding(regionElement))) return;
  focusHere(regionLanding(document.querySelector('[data-region="pane-1-surface"]')));
}

export function rememberFocus(opener: HTMLElement | null = currentOpener()): FocusReturn {
  const region = opener?.closest<HTMLElement>("[data-region]")?.dataset.region ?? null;
  return {
    opener,
    region,
    restore() {
      requestAnimationFrame(() => {
        if (lost()) giveFocusBack(opener, region);
      });
    },
  };
}
