// Moving the keyboard focus between the workspace's regions (F6, Shift+F6, Mod-1/2/3).
// Regions carry `data-region` with a name from REGION_ORDER; the visit order is pure.
import { REGION_ORDER, regionVisitOrder, type RegionName } from "./regions";

const FOCUSABLE =
  'input:not([type="hidden"]), select, textarea, button, a[href], [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

function usable(element: Element): element is HTMLElement {
  if (!(element instanceof HTMLElement)) return false;
  if (element.closest("[inert], [hidden], [aria-hidden='true']")) return false;
  if ((element as HTMLButtonElement).disabled) return false;
  return element.getClientRects().length > 0;
}

/** The first search field, else the first enabled, visible control of a region. */
export function firstFocusable(region: Element): HTMLElement | null {
  const search = [...region.querySelectorAll('input[type="search"], [role="searchbox"]')].find(usable);
  if (search) return search;
  return [...region.querySelectorAll(FOCUSABLE)].find(usable) ?? null;
}

/** The present regions in their fixed order. */
export function presentRegions(root: ParentNode = document): HTMLElement[] {
  const found = new Map<string, HTMLElement>();
  for (const element of root.querySelectorAll<HTMLElement>("[data-region]")) {
    const name = element.dataset.region ?? "";
    if (!found.has(name) && usable(element)) found.set(name, element);
  }
  return REGION_ORDER.flatMap((name) => found.get(name) ?? []);
}

/** Moves to the next (1) or previous (-1) region holding something focusable; false when none. */
export function moveRegion(direction: 1 | -1, root: ParentNode = document): boolean {
  const regions = presentRegions(root);
  const active = document.activeElement;
  const current = regions.findIndex((region) => active !== null && region.contains(active));
  for (const index of regionVisitOrder(regions.length, current, direction)) {
    const target = firstFocusable(regions[index]!);
    if (target) {
      target.focus();
      return true;
    }
  }
  return false;
}

/** Focuses one region (pane n's reading surface for Mod-n); false when it is absent or empty. */
export function focusRegion(name: RegionName, root: ParentNode = document): boolean {
  const region = presentRegions(root).find((element) => element.dataset.region === name);
  const target = region ? firstFocusable(region) : null;
  if (!target) return false;
  target.focus();
  return true;
}
