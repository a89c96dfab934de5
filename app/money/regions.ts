// The regional formats a person can choose for numbers, amounts and dates, kept as a
// preference in the vault; "System" (no stored value) is the web view's own locale.
export const REGION_PREF = "region";

/** [locale, the region's own name for itself] */
export const REGIONS: readonly (readonly [locale: string, label: string])[] = [
  ["en-US", "English (US)"],
  ["en-GB", "English (UK)"],
  ["de-DE", "Deutsch"],
  ["fr-FR", "Français"],
  ["es-ES", "Español"],
  ["it-IT", "Italiano"],
  ["nl-NL", "Nederlands"],
  ["sv-SE", "Svenska"],
  ["da-DK", "Dansk"],
  ["nb-NO", "Norsk"],
  ["fi-FI", "Suomi"],
  ["pl-PL", "Polski"],
  ["cs-CZ", "Čeština"],
  ["pt-BR", "Português (Brasil)"],
  ["ja-JP", "日本語"],
];

/** The chosen locale, or undefined for the system's own (anything unknown counts as that). */
export function readRegion(prefs: Readonly<Record<string, unknown>>): string | undefined {
  const value = prefs[REGION_PREF];
  return REGIONS.some(([locale]) => locale === value) ? (value as string) : undefined;
}
