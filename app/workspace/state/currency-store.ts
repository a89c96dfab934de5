// The person's currency list as the screens see it: read from the vault's preferences,
// re-read when another window writes them, saved through the backend's preference write.
//
//   const store = createCurrencyStore(backend);
//   store.get().list            // ["EUR", "USD", "GBP"] until the person changes it
//   await store.save(withCurrency(store.get(), "SEK"));
import {
  CURRENCY_PREF,
  currencyPrefsValue,
  readCurrencyPrefs,
  type CurrencyPrefs,
} from "../../money/currencies";
import type { PreferenceStore } from "../host/preferences-writer";

export interface CurrencyStore {
  get(): CurrencyPrefs;
  subscribe(listener: () => void): () => void;
  save(next: CurrencyPrefs): Promise<void>;
  /** Takes the list from newly loaded preferences (start, another window's write). */
  reload(prefs: Readonly<Record<string, unknown>>): void;
}

function sameList(a: CurrencyPrefs, b: CurrencyPrefs): boolean {
  return (
    a.fallback === b.fallback && a.list.length === b.list.length && a.list.every((c, i) => c === b.list[i])
  );
}

export function createCurrencyStore(prefs: PreferenceStore): CurrencyStore {
  let current = readCurrencyPrefs(prefs.prefs());
  const listeners = new Set<() => void>();
  const take = (next: CurrencyPrefs) => {
    if (sameList(current, next)) return;
    current = next;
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
    async save(next) {
      const base = prefs.prefs();
      await prefs.savePrefs({ ...base, [CURRENCY_PREF]: currencyPrefsValue(next) }, base);
      take(readCurrencyPrefs(prefs.prefs()));
    },
    reload: (stored) => take(readCurrencyPrefs(stored)),
  };
}
