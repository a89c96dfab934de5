// Where keyboard focus goes when a finance editor closes. Openers carry a
// `data-focus-key` so they can be found again after a re-render replaced them.
import { useCallback, useEffect, useRef, type KeyboardEvent, type RefObject } from "react";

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

interface Pending {
  keys: string[];
  heading: HTMLElement | null;
}

function focusable(element: Element | null): element is HTMLElement {
  return element instanceof HTMLElement && element.isConnected && !element.matches(":disabled");
}

function findByKey(root: HTMLElement, key: string): HTMLElement | null {
  for (const element of root.querySelectorAll(`[${FOCUS_KEY}]`)) {
    if (element.getAttribute(FOCUS_KEY) === key && focusable(element)) return element as HTMLElement;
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
 * `opened` remembers the pressed opener (and its section's heading); `closed` moves
 * focus back after the next render, when disabled buttons are enabled again and a
 * new item's card exists. Headings must have tabIndex -1 to take focus. An action that
 * disables its buttons while it runs uses the same pair, so the caret is not left on
 * the page's body.
 */
export function useFocusReturn(rootRef: RefObject<HTMLElement | null>) {
  const opener = useRef<{ key: string | null; heading: HTMLElement | null } | null>(null);
  const pending = useRef<Pending | null>(null);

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

  const closed = useCallback((added: string | null = null, fallback: string | null = null) => {
    const from = opener.current;
    opener.current = null;
    if (!from) return;
    pending.current = { keys: focusReturnOrder(from.key, added, fallback), heading: from.heading };
  }, []);

  // After the render that closed the editor: the first target that can take focus.
  useEffect(() => {
    const want = pending.current;
    const root = rootRef.current;
    if (!want || !root) return;
    pending.current = null;
    for (const key of want.keys) {
      const target = findByKey(root, key);
      if (target) {
        target.focus();
        return;
      }
    }
    if (want.heading?.isConnected) want.heading.focus();
  });

  return { opened, closed };
}

/**
 * Moves the caret to an element after the next render, when it can take it then: for an
 * action whose button is disabled while it runs, or gone once it has succeeded.
 */
export function useFocusAfterRender() {
  const target = useRef<HTMLElement | null>(null);
  useEffect(() => {
    const element = target.current;
    if (!element) return;
    target.current = null;
    if (focusable(element)) element.focus();
  });
  return useCallback((element: HTMLElement | null) => {
    target.current = element;
  }, []);
}

/** An editor's key handler: Escape cancels, unless a menu or list inside took it first. */
export function cancelOnEscape(cancel: () => void) {
  return (event: KeyboardEvent) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    event.preventDefault();
    cancel();
  };
}
