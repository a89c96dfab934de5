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

export function createViewMemory(limit = VIEW_MEMORY_LIMIT): ViewMemory {
  // A Map keeps insertion order: deleting and setting again moves a key to the newest place.
  const pages = new Map<string, RememberedPage>();
  return {
    remember(key, page) {
      pages.delete(key);
      pages.set(key, page);
      while (pages.size > limit) pages.delete(pages.keys().next().value as string);
    },
    recall: (key) => pages.get(key) ?? null,
    keys: () => [...pages.keys()],
  };
}

/** The window's one memory; pages read and write it as they open and close. */
export const windowViewMemory = createViewMemory();
