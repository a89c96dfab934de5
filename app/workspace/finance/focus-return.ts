// Where the caret goes when a finance editor closes. Openers carry a `data-focus-key` so
// they can be found again after a re-render replaced them; the caret moves through the
// workspace's focus service once the closing render is done.
import { useCallback, useRef, type KeyboardEvent, type RefObject } from "react";
import { useFocusAfterRender } from "../../ui/focus";

const FOCUS_KEY = "data-focus-key";

/** The key of an item's Edit button. */
export const editFocusKey = (id: string) => `edit:${id}`;

/**
 * The keys to try, in order: a newly added item's Edit button, then the button that
 * opened the editor, then a fallback (an item's Edit button, when the pressed one stays
 * disabled). The section's heading is the last resort after these.
 */
export function focusReturnOrder(
  opener: string | null,
  added: string | null,
  fallback: string | null = null,
): string[] {
  const keys = added ? [editFocusKey(added)] : [];
  for (const key of [opener, fallback]) if (key && !keys.includes(key)) keys.push(key);
  return keys;
}

function findByKey(root: HTMLElement | null, key: string): HTMLElement | null {
  for (const element of root?.querySelectorAll<HTMLElement>(`[${FOCUS_KEY}]`) ?? []) {
    if (element.getAttribute(FOCUS_KEY) === key && !element.matches(":disabled")) return element;
  }
  return null;
}

/** The heading of the section an opener stands in, or of the screen. */
function headingNear(opener: Element, root: HTMLElement): HTMLElement | null {
  for (let at: Element | null = opener; at && at !== root.parentElement; at = at.parentElement) {
    if (at.matches("section, header") || at === root) {
      const heading = at.querySelector<HTMLElement>(":scope > h2, :scope > header > h2");
      if (heading) return heading;
    }
  }
  return null;
}

/**
 * `opened` remembers the pressed opener (and its section's heading); `closed` moves the
 * caret back after the next render, when disabled buttons are enabled again and a new
 * item's card exists. An action that disables its buttons while it runs uses the same
 * pair, so the caret is not left on the page's body.
 */
export function useFocusReturn(rootRef: RefObject<HTMLElement | null>) {
  const opener = useRef<{ key: string | null; heading: HTMLElement | null } | null>(null);
  const focusAfterRender = useFocusAfterRender();

  const opened = useCallback(
    (element: Element) => {
      const root = rootRef.current;
      opener.current = {
        key: element.getAttribute(FOCUS_KEY),
        heading: root ? headingNear(element, root) : null,
      };
    },
    [rootRef],
  );

  const closed = useCallback(
    (added: string | null = null, fallback: string | null = null) => {
      const from = opener.current;
      opener.current = null;
      if (!from) return;
      const keys = focusReturnOrder(from.key, added, fallback);
      focusAfterRender([...keys.map((key) => () => findByKey(rootRef.current, key)), from.heading]);
    },
    [rootRef, focusAfterRender],
  );

  return { opened, closed };
}

/** An editor's key handler: Escape cancels, unless a menu or list inside took it first. */
export function cancelOnEscape(cancel: () => void) {
  return (event: KeyboardEvent) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    event.preventDefault();
    cancel();
  };
}
