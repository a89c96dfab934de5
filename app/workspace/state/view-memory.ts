// Each money page's filters and scroll position, kept for the life of the window
// under "money:{folder id}:{view}". The newest 20 keys are kept; storing a kept key
// makes it the newest.
import type { RememberedFilters } from "./page-state";

export interface RememberedPage {
  filters: RememberedFilters;
  scrollTop: number;
}

export interface ViewMemory {
  remember(key: string, page: RememberedPage): void;
  recall(key: string): RememberedPage | null;
  keys(): string[];
}

export const VIEW_MEMORY_LIMIT = 20;

export function viewMemoryKey(folderId: string | null, view: string): string {
  return `money:${folderId ?? "all"}:${view}`;
}

/** A window-lifetime memory of the newest `limit` keys. */
export interface KeyedMemory<T> {
  remember(key: string, value: T): void;
  recall(key: string): T | null;
  keys(): string[];
}

export function createKeyedMemory<T>(limit = VIEW_MEMORY_LIMIT): KeyedMemory<T> {
  // A Map keeps insertion order: deleting and setting again moves a key to the newest place.
  const entries = new Map<string, T>();
  return {
    remember(key, value) {
      entries.delete(key);
      entries.set(key, value);
      while (entries.size > limit) entries.delete(entries.keys().next().value as string);
    },
    recall: (key) => entries.get(key) ?? null,
    keys: () => [...entries.keys()],
  };
}

export function createViewMemory(limit = VIEW_MEMORY_LIMIT): ViewMemory {
  return createKeyedMemory<RememberedPage>(limit);
}

/** The window's one memory; pages read and write it as they open and close. */
export const windowViewMemory = createViewMemory();
