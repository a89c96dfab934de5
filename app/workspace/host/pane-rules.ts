// Which records the three panes show, and the rules for opening, choosing, closing and
// moving them. Pure: the host applies a returned layout or shows the refusal as a toast.
//
//   const change = openInPane(layout, id, { pane1Record, available });
//   if (!change.ok) toasts.show(change.refusal); else setLayout(change.layout);

export type PaneNumber = 1 | 2 | 3;

export interface PaneLayout {
  /** Record id or blank-pane id shown by pane 2; pane 3 exists only when pane 2 does. */
  readonly second: string | null;
  readonly third: string | null;
  /** The blank-pane id of pane 1 while it shows its chooser instead of the route. */
  readonly firstBlank: string | null;
  readonly active: PaneNumber;
}

export const PANES_FULL = "Up to three panes are open.";
export const ALREADY_VISIBLE = "This transaction is already visible.";
export const VISIBLE_IN_ANOTHER_PANE = "This transaction is already visible in another pane.";
export const NO_LONGER_AVAILABLE = "This transaction is no longer available";
export const THREE_PANES_OPEN = "Three panes are already open.";

export const BLANK_PANE_PREFIX = "note:empty-";

export const SINGLE_PANE: PaneLayout = { second: null, third: null, firstBlank: null, active: 1 };

export type PaneChange = { ok: true; layout: PaneLayout } | { ok: false; refusal: string };

export interface PaneContext {
  /** The record of pane 1's route, absent on the money page or while pane 1 is blank. */
  readonly pane1Record: string | null;
  /** The record exists and is not archived. */
  readonly available: (id: string) => boolean;
}

export function blankPaneId(uuid: string): string {
  return BLANK_PANE_PREFIX + uuid.toLowerCase();
}

export function isBlankPaneId(id: string | null): boolean {
  return id !== null && id.startsWith(BLANK_PANE_PREFIX);
}

/** The record a pane shows, or null for a blank or absent pane. */
export function paneRecord(layout: PaneLayout, pane: PaneNumber, pane1Record: string | null): string | null {
  const shown =
    pane === 1 ? (layout.firstBlank ? null : pane1Record) : pane === 2 ? layout.second : layout.third;
  return shown && !isBlankPaneId(shown) ? shown : null;
}

export function paneExists(layout: PaneLayout, pane: PaneNumber): boolean {
  return pane === 1 || (pane === 2 ? layout.second !== null : layout.third !== null);
}

export function openNewPane(layout: PaneLayout, blankId: string): PaneChange {
  if (layout.second !== null && layout.third !== null) return { ok: false, refusal: PANES_FULL };
  if (layout.second === null) return { ok: true, layout: { ...layout, second: blankId, active: 2 } };
  return { ok: true, layout: { ...layout, third: blankId, active: 3 } };
}

export function closeSplit(layout: PaneLayout): PaneLayout {
  return { ...layout, second: null, third: null, active: 1 };
}

export function toggleSplit(layout: PaneLayout, blankId: string): PaneChange {
  return layout.second !== null ? { ok: true, layout: closeSplit(layout) } : openNewPane(layout, blankId);
}

/** Opens new blank panes until panes 2 and 3 both exist. */
export function threePanes(layout: PaneLayout, newBlankId: () => string): PaneLayout {
  let next = layout;
  while (next.second === null || next.third === null) {
    const change = openNewPane(next, newBlankId());
    if (!change.ok) break;
    next = change.layout;
  }
  return next;
}

/** "Open transaction in pane": the record joins as pane 2, else pane 3. */
export function openInPane(layout: PaneLayout, id: string, context: PaneContext): PaneChange {
  if (!context.available(id)) return { ok: false, refusal: NO_LONGER_AVAILABLE };
  const shown = [paneRecord(layout, 1, context.pane1Record), layout.second, layout.third];
  if (shown.includes(id)) return { ok: false, refusal: ALREADY_VISIBLE };
  if (layout.second === null) return { ok: true, layout: { ...layout, second: id, active: 2 } };
  if (layout.third === null) return { ok: true, layout: { ...layout, third: id, active: 3 } };
  return { ok: false, refusal: PANES_FULL };
}

/**
 * Shows a record inside pane p (its chooser, back/forward or the palette). For pane 1 the
 * caller routes to the record and then applies `closeTwin`.
 */
export function chooseInPane(
  layout: PaneLayout,
  pane: PaneNumber,
  id: string,
  context: PaneContext,
): PaneChange {
  if (!context.available(id)) return { ok: false, refusal: NO_LONGER_AVAILABLE };
  if (pane === 1) return { ok: true, layout: closeTwin({ ...layout, firstBlank: null }, id) };
  const otherSecondary = pane === 2 ? layout.third : layout.second;
  if (paneRecord(layout, 1, context.pane1Record) === id || otherSecondary === id) {
    return { ok: false, refusal: VISIBLE_IN_ANOTHER_PANE };
  }
  if (pane === 2 && layout.second === null) return { ok: false, refusal: NO_LONGER_AVAILABLE };
  if (pane === 3 && layout.third === null) return { ok: false, refusal: NO_LONGER_AVAILABLE };
  return { ok: true, layout: pane === 2 ? { ...layout, second: id } : { ...layout, third: id } };
}

/** Closing pane 2 moves pane 3 into its place; either way pane 1 becomes active. */
export function closePane(layout: PaneLayout, pane: 2 | 3): PaneLayout {
  if (pane === 2) return { ...layout, second: layout.third, third: null, active: 1 };
  return { ...layout, third: null, active: 1 };
}

/** The secondary pane showing pane 1's record too, which then closes; null when none. */
export function twinPane(layout: PaneLayout, pane1Record: string | null): 2 | 3 | null {
  if (pane1Record === null || isBlankPaneId(pane1Record)) return null;
  if (layout.third === pane1Record) return 3;
  if (layout.second === pane1Record) return 2;
  return null;
}

/** A record shown in pane 1 closes the secondary pane that shows it too. */
export function closeTwin(layout: PaneLayout, pane1Record: string | null): PaneLayout {
  const twin = twinPane(layout, pane1Record);
  return twin === null ? layout : closePane(layout, twin);
}

/** The layout a route change leaves: pane 1 shows the route, and its twin closes. */
export function routedLayout(layout: PaneLayout): PaneLayout {
  return layout.firstBlank ? { ...layout, firstBlank: null } : layout;
}

/** A route change shows the route in pane 1 again. */
export function afterRouteChange(layout: PaneLayout, pane1Record: string | null): PaneLayout {
  return closeTwin(routedLayout(layout), pane1Record);
}

export function makeActive(layout: PaneLayout, pane: PaneNumber): PaneLayout {
  if (!paneExists(layout, pane) || layout.active === pane) return layout;
  return { ...layout, active: pane };
}

export function paneWord(pane: PaneNumber): "First" | "Second" | "Third" {
  return pane === 1 ? "First" : pane === 2 ? "Second" : "Third";
}
