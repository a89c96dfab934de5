// Lookups over the currency table, and the person's own list of currencies: the ones the
// screens offer, in the person's order, and the default for new entries. The list lives in
// the vault's preferences; a vault that never set one keeps EUR, USD and GBP.
//
//   const { list, fallback } = readCurrencyPrefs(backend.prefs());
//   currencyDigits("JPY")  // 0
import { ACTIVE_CURRENCIES, RETIRED_CURRENCIES, type CurrencyRow } from "./currency-table";

export interface CurrencyInfo {
  readonly code: string;
  readonly name: string;
  readonly digits: 0 | 2 | 3;
  readonly retired: boolean;
}

const byCode = new Map<string, CurrencyInfo>();
function addRows(rows: readonly CurrencyRow[], retired: boolean): CurrencyInfo[] {
  return rows.map(([code, digits, name]) => {
    const info: CurrencyInfo = Object.freeze({ code, name, digits, retired });
    byCode.set(code, info);
    return info;
  });
}
const active = addRows(ACTIVE_CURRENCIES, false);
addRows(RETIRED_CURRENCIES, true);

/** Whether a value is a code of the table, active or retired. */
export function isKnownCurrency(value: unknown): value is string {
  return typeof value === "string" && byCode.has(value);
}

/** Minor digits of a code; a code outside the table counts as two, as the ledger always did. */
export function currencyDigits(code: string): 0 | 2 | 3 {
  return byCode.get(code)?.digits ?? 2;
}

/** English name of a code, or the code itself when the table does not know it. */
export function currencyName(code: string): string {
  return byCode.get(code)?.name ?? code;
}

/** "SEK (Swedish Krona)" */
export function currencyLabel(code: string): string {
  const info = byCode.get(code);
  return info ? `${info.code} (${info.name})` : code;
}

function folded(text: string): string {
  return text
    .normalize("NFD")
    .replace(/\p{Diacritic}/gu, "")
    .toLowerCase();
}

/**
 * Active currencies whose code starts with the query or whose name has a word starting with
 * it ("kr" finds SEK, DKK, NOK, CZK), codes first; the ones in `exclude` are left out. A
 * retired code is found only by its exact code.
 */
export function searchCurrencies(query: string, exclude: readonly string[] = []): CurrencyInfo[] {
  const q = folded(query.trim());
  const skip = new Set(exclude);
  const pool = active.filter((c) => !skip.has(c.code));
  if (q === "") return pool;
  const byCodeMatch = pool.filter((c) => c.code.toLowerCase().startsWith(q));
  const byName = pool.filter(
    (c) =>
      !c.code.toLowerCase().startsWith(q) &&
      folded(c.name)
        .split(/[\s-]+/)
        .some((w) => w.startsWith(q)),
  );
  const out = [...byCodeMatch, ...byName];
  const retired = byCode.get(q.toUpperCase());
  if (retired?.retired && !skip.has(retired.code)) out.push(retired);
  return out;
}

export const CURRENCY_PREF = "currencies";
export const DEFAULT_CURRENCY_LIST: readonly string[] = Object.freeze(["EUR", "USD", "GBP"]);

export interface CurrencyPrefs {
  /** The person's currencies in their order; never empty. */
  readonly list: readonly string[];
  /** The currency a new entry, draft or view starts in; always one of `list`. */
  readonly fallback: string;
}

export const DEFAULT_CURRENCY_PREFS: CurrencyPrefs = Object.freeze({
  list: DEFAULT_CURRENCY_LIST,
  fallback: "EUR",
});

/**
 * The person's currencies from the stored preferences. Anything malformed (a hand-edited or
 * older vault) falls back piece by piece: unknown or repeated codes are dropped, an empty
 * list is the default list, a default outside the list is the list's first.
 */
export function readCurrencyPrefs(prefs: Readonly<Record<string, unknown>>): CurrencyPrefs {
  const stored = prefs[CURRENCY_PREF];
  if (stored === undefined || stored === null || typeof stored !== "object") return DEFAULT_CURRENCY_PREFS;
  const { list, fallback } = stored as { list?: unknown; fallback?: unknown };
  const codes: string[] = [];
  if (Array.isArray(list)) for (const c of list) if (isKnownCurrency(c) && !codes.includes(c)) codes.push(c);
  const out = codes.length > 0 ? codes : [...DEFAULT_CURRENCY_LIST];
  return { list: out, fallback: typeof fallback === "string" && out.includes(fallback) ? fallback : out[0]! };
}

/** The stored form of a currency list. */
export function currencyPrefsValue(prefs: CurrencyPrefs): { list: string[]; fallback: string } {
  return { list: [...prefs.list], fallback: prefs.fallback };
}

export function withCurrency(prefs: CurrencyPrefs, code: string): CurrencyPrefs {
  if (!isKnownCurrency(code) || prefs.list.includes(code)) return prefs;
  return { list: [...prefs.list, code], fallback: prefs.fallback };
}

export function withoutCurrency(prefs: CurrencyPrefs, code: string): CurrencyPrefs {
  if (!prefs.list.includes(code) || prefs.list.length === 1) return prefs;
  const list = prefs.list.filter((c) => c !== code);
  return { list, fallback: prefs.fallback === code ? list[0]! : prefs.fallback };
}

export function withDefaultCurrency(prefs: CurrencyPrefs, code: string): CurrencyPrefs {
  return prefs.list.includes(code) ? { list: prefs.list, fallback: code } : prefs;
}

/** Moves a currency one place up (-1) or down (+1) in the list. */
export function withCurrencyMoved(prefs: CurrencyPrefs, code: string, by: -1 | 1): CurrencyPrefs {
  const from = prefs.list.indexOf(code);
  const to = from + by;
  if (from < 0 || to < 0 || to >= prefs.list.length) return prefs;
  const list = [...prefs.list];
  list.splice(from, 1);
  list.splice(to, 0, code);
  return { list, fallback: prefs.fallback };
}

/** "EUR, USD and GBP" */
export function currencyListText(codes: readonly string[]): string {
  if (codes.length < 2) return codes.join("");
  return `${codes.slice(0, -1).join(", ")} and ${codes[codes.length - 1]!}`;
}
