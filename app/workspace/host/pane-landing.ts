// Where the caret lands when a pane starts showing something the user chose (a transaction
// from the palette or a list, a view from the palette): a blank pane's chooser, else the
// main heading, else the first control, once the pane shows it and has finished loading.
import { firstFocusable, scriptFocusable } from "../../ui/focus";
import type { PaneNumber } from "./pane-rules";

/** The element to land on in pane `pane` once its surface shows `shows`; null until then. */
export function paneLanding(pane: PaneNumber, shows: string): HTMLElement | null {
  const surface = document.querySelector<HTMLElement>(`[data-region="pane-${pane}-surface"]`);
  if (surface?.dataset.shows !== shows) return null;
  const chooser = surface.querySelector<HTMLElement>("[data-pane-chooser]");
  if (chooser && chooser.getClientRects().length > 0) return chooser;
  // A screen still loading draws its heading once it is in.
  if (surface.querySelector("[data-loading]")) return null;
  return scriptFocusable(surface.querySelector<HTMLElement>("h1")) ?? firstFocusable(surface);
}
