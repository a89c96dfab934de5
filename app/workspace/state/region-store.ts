// The person's regional format: read from the vault's preferences, applied to the amount
// formatter, re-read when another window writes it, saved through the preference write.
import { setDisplayLocale } from "../../money/amounts";
import { REGION_PREF, readRegion } from "../../money/regions";
import type { PreferenceStore } from "../host/preferences-writer";

export interface RegionStore {
  /** The chosen locale, or undefined for the system's own. */
  get(): string | undefined;
  subscribe(listener: () => void): () => void;
  save(locale: string | undefined): Promise<void>;
  reload(prefs: Readonly<Record<string, unknown>>): void;
}

export function createRegionStore(prefs: PreferenceStore): RegionStore {
  let current = readRegion(prefs.prefs());
  setDisplayLocale(current);
  const listeners = new Set<() => void>();
  const take = (next: string | undefined) => {
    if (next === current) return;
    current = next;
    setDisplayLocale(next);
    for (const listener of [...listeners]) listener();
  };
  return {
    get: () => current,
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    async save(locale) {
      const base = prefs.prefs();
      const next = { ...base };
      if (locale === undefined) delete next[REGION_PREF];
      else next[REGION_PREF] = locale;
      await prefs.savePrefs(next, base);
      take(readRegion(prefs.prefs()));
    },
    reload: (stored) => take(readRegion(stored)),
  };
}
