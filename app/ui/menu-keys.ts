/** A menu row as the key rules see it. */
export interface MenuKeyItem {
  label: string;
  disabled: boolean;
}

/**
 * Where a key press moves the active item of a menu (index into the items, dividers
 * excluded), or null when the key is not a move. Disabled items stay reachable so
 * their reason can be read; arrows wrap; a printable character jumps to the next
 * item starting with it, searching from after the current one.
 */
export function nextMenuIndex(items: readonly MenuKeyItem[], current: number, key: string): number | null {
  const count = items.length;
  if (count === 0) return null;
  switch (key) {
    case "ArrowDown":
      return current < 0 ? 0 : (current + 1) % count;
    case "ArrowUp":
      return current < 0 ? count - 1 : (current - 1 + count) % count;
    case "Home":
    case "PageUp":
      return 0;
    case "End":
    case "PageDown":
      return count - 1;
  }
  if (key.length !== 1 || key === " ") return null;
  const wanted = key.toLocaleLowerCase();
  for (let step = 1; step <= count; step++) {
    const index = (current + step + count) % count;
    if (items[index]!.label.trimStart().toLocaleLowerCase().startsWith(wanted)) return index;
  }
  return null;
}
