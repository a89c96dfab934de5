const focusableSelector = [
  "a[href]",
  "button",
  "input",
  "select",
  "textarea",
  "summary",
  "[tabindex]",
  "[contenteditable='true']",
].join(",");

/** Enabled, tabbable controls inside root, in document order. */
export function focusableWithin(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(focusableSelector)).filter((el) => {
    if (el.tabIndex < 0) return false;
    if ((el as HTMLButtonElement).disabled) return false;
    if (el instanceof HTMLInputElement && el.type === "hidden") return false;
    if (el.closest("[inert]") && !root.closest("[inert]")) return false;
    if (el.hidden || el.closest("[hidden]")) return false;
    return true;
  });
}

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
  const active = document.activeElement as HTMLElement | null;
  const index = active ? items.indexOf(active) : -1;
  const first = items[0]!;
  const last = items[items.length - 1]!;
  if (index === -1) {
    (backwards ? last : first).focus();
    return true;
  }
  if (backwards && index === 0) {
    last.focus();
    return true;
  }
  if (!backwards && index === items.length - 1) {
    first.focus();
    return true;
  }
  const next = items[index + (backwards ? -1 : 1)]!;
  next.focus();
  return true;
}

/** Mod is Command on Apple platforms and Ctrl elsewhere; both are accepted for confirmations. */
export function isModEnter(event: { key: string; ctrlKey: boolean; metaKey: boolean }): boolean {
  return event.key === "Enter" && (event.ctrlKey || event.metaKey);
}
