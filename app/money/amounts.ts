// Money values are stored as text and computed as integer cents. Floating
// point appears only when a value is handed to a display formatter.

import { DEFAULT_CURRENCY_LIST, currencyDigits, isKnownCurrency } from "./currencies";

/** A code of the currency table; which ones a person offers is their own list. */
export type Currency = string;
/** The list a vault starts with, for places that have no person's list at hand. */
export const CURRENCIES: readonly Currency[] = DEFAULT_CURRENCY_LIST;
export const DEFAULT_CURRENCY: Currency = "EUR";

/** Whether a value is a code the ledger can hold (any code of the currency table). */
export function isCurrency(value: unknown): value is Currency {
  return isKnownCurrency(value);
}

/**
 * Whether a statement's currency can be imported as it stands: one of the person's list. Not a
 * type guard: every code is a `Currency`, so a guard would leave its "no" branch typed `never`.
 */
export function isImportCurrency(value: unknown, list: readonly string[] = CURRENCIES): boolean {
  return typeof value === "string" && list.includes(value);
}

export const AMOUNT_MESSAGE = "Enter a positive amount with up to two decimal places";
export const SPLIT_AMOUNT_MESSAGE = "Use positive amounts with up to two decimals";
export const INVALID_BALANCE_MESSAGE = "Invalid balance";
export const AMOUNT_RANGE_MESSAGE = "Amount exceeds the supported range";
export const INVALID_CONVERSION_MESSAGE = "Invalid conversion";
export const CONVERSION_RANGE_MESSAGE = "Conversion exceeds the supported range";
export const BALANCE_RANGE_MESSAGE = "Balance exceeds the supported range";
export const VALUE_RANGE_MESSAGE = "Value exceeds the supported range";

// "Cents" throughout are the currency's minor units: hundredths of a euro, whole yen,
// thousandths of a dinar. A call without a currency reads two digits, as the ledger always did.
type Digits = 0 | 2 | 3;

function digitsOf(currency: string | undefined): Digits {
  return currency === undefined ? 2 : currencyDigits(currency);
}

/** The amount message for a currency's digits; two-digit currencies keep the original text. */
export function amountMessage(currency?: string): string {
  const digits = digitsOf(currency);
  if (digits === 2) return AMOUNT_MESSAGE;
  if (digits === 0) return "Enter a positive amount with no decimal places";
  return `Enter a positive amount with up to ${digits} decimal places`;
}

/** The split amount message for a currency's digits. */
export function splitAmountMessage(currency?: string): string {
  const digits = digitsOf(currency);
  if (digits === 2) return SPLIT_AMOUNT_MESSAGE;
  if (digits === 0) return "Use positive amounts with no decimals";
  return `Use positive amounts with up to ${digits} decimals`;
}

const RATE_RE = /^(\d{1,5})(?:\.(\d{1,6}))?$/;

/** Whether a value is an unsigned amount text (zero included) of the currency. */
export function isAmountText(value: unknown, currency?: string): value is string {
  return typeof value === "string" && parseAmount(value, digitsOf(currency)) !== null;
}

/** Whether a value is a signed balance text of the currency. */
export function isBalanceText(value: unknown, currency?: string): value is string {
  return typeof value === "string" && isAmountText(value.startsWith("-") ? value.slice(1) : value, currency);
}

/** Whether a value is a rate text above zero (up to five whole digits, six decimals). */
export function isRateText(value: unknown): value is string {
  if (typeof value !== "string") return false;
  const m = RATE_RE.exec(value);
  if (!m) return false;
  return /[1-9]/.test(value);
}

const SCALE = [1, 10, 100, 1000] as const;

/**
 * Minor units of a text in a currency's amount grammar, or null: whole digits (at most
 * 11 - digits of them, so the largest value is 99,999,999,999 minor units), then, where the
 * currency has minor digits, optionally a point and one up to that many digits. Read digit by
 * digit: every view sums thousands of amounts.
 */
function parseAmount(text: string, digits: Digits): number | null {
  const n = text.length;
  const maxWhole = 11 - digits;
  let i = 0;
  let whole = 0;
  for (; i < n && i <= maxWhole; i++) {
    const digit = text.charCodeAt(i) - 48;
    if (digit < 0 || digit > 9) break;
    whole = whole * 10 + digit;
  }
  if (i === 0 || i > maxWhole) return null;
  const scale = SCALE[digits];
  if (i === n) return whole * scale;
  const decimals = n - i - 1;
  if (text.charCodeAt(i) !== 46 || decimals < 1 || decimals > digits) return null;
  let fraction = 0;
  for (let k = i + 1; k < n; k++) {
    const digit = text.charCodeAt(k) - 48;
    if (digit < 0 || digit > 9) return null;
    fraction = fraction * 10 + digit;
  }
  return whole * scale + fraction * SCALE[digits - decimals]!;
}

/** Amount text to minor units; anything outside the currency's grammar fails with its message. */
export function amountToCents(text: unknown, currency?: string): number {
  const cents = typeof text === "string" ? parseAmount(text, digitsOf(currency)) : null;
  if (cents === null) throw new Error(amountMessage(currency));
  return cents;
}

/** The same grammar for the amounts inside category splits, with their own message. */
export function splitAmountToCents(text: unknown, currency?: string): number {
  const cents = typeof text === "string" ? parseAmount(text, digitsOf(currency)) : null;
  if (cents === null) throw new Error(splitAmountMessage(currency));
  return cents;
}

/** Signed balance text to minor units. Only a single leading minus is a sign. */
export function balanceToCents(text: unknown, currency?: string): number {
  if (typeof text !== "string") throw new Error(INVALID_BALANCE_MESSAGE);
  if (text.startsWith("-")) {
    const cents = amountToCents(text.slice(1), currency);
    return cents === 0 ? 0 : -cents;
  }
  return amountToCents(text, currency);
}

/** Minor units to a plain signed balance text: -1205 gives "-12.05", 1200 yen "1200". */
export function centsToBalanceText(cents: number, currency?: string): string {
  if (!Number.isSafeInteger(cents)) throw new Error(AMOUNT_RANGE_MESSAGE);
  return centsDecimalText(cents, currency);
}

/**
 * Adds cents and refuses a result outside the safe integer range, so a total
 * can never silently lose precision.
 */
export function addCents(a: number, b: number, message: string = AMOUNT_RANGE_MESSAGE): number {
  const sum = a + b;
  if (!Number.isSafeInteger(sum)) throw new Error(message);
  return sum;
}

/**
 * Exact conversion of minor units of `from` by a rate text (units of `to` per unit of
 * `from`) into minor units of `to`: the product rate × 10^(digits of to − digits of from)
 * is formed in BigInt and rounded half away from zero on the absolute value; the sign
 * comes back last. Without currencies both count as two-digit.
 */
export function convertCents(cents: number, rate: string, from?: string, to?: string): number {
  if (!Number.isSafeInteger(cents) || !isRateText(rate)) throw new Error(INVALID_CONVERSION_MESSAGE);
  const [whole, decimals = ""] = rate.split(".");
  const shift = digitsOf(to) - digitsOf(from);
  let scale = 10n ** BigInt(decimals.length);
  let factor = BigInt(`${whole ?? ""}${decimals}`);
  if (shift > 0) factor *= 10n ** BigInt(shift);
  else if (shift < 0) scale *= 10n ** BigInt(-shift);
  const product = BigInt(Math.abs(cents)) * factor;
  const quotient = (product + scale / 2n) / scale;
  const signed = cents < 0 ? -quotient : quotient;
  if (signed > BigInt(Number.MAX_SAFE_INTEGER) || signed < BigInt(Number.MIN_SAFE_INTEGER)) {
    throw new Error(CONVERSION_RANGE_MESSAGE);
  }
  const result = Number(signed);
  return result === 0 ? 0 : result;
}

/** Trims a typed amount and turns its first comma into a point (12,50 -> 12.50). */
export function prepareAmountInput(text: string): string {
  return text.trim().replace(",", ".");
}

/** The entry forms' amount field takes at most this many characters. */
export const AMOUNT_INPUT_MAX_LENGTH = 12;

const currencyFormats = new Map<string, Intl.NumberFormat>();

/**
 * Minor units as exact decimal text ("-1234.05", "1200" yen). Dividing in floating point is
 * a unit off for about one value in three above 7e15; the digits of an integer are exact.
 */
export function centsDecimalText(cents: number, currency?: string): string {
  const digits = digitsOf(currency);
  const text = String(Math.abs(cents));
  const sign = cents < 0 ? "-" : "";
  if (digits === 0) return sign + text;
  const padded = text.padStart(digits + 1, "0");
  return `${sign}${padded.slice(0, -digits)}.${padded.slice(-digits)}`;
}

// Engines format a decimal string exactly (Intl.NumberFormat's string input); the ES2022
// typings only know numbers.
type DecimalTextFormat = { format(value: string): string };

let displayLocale: string | undefined;

/** The locale amounts are shown in; undefined is the platform's own. */
export function setDisplayLocale(locale: string | undefined): void {
  if (locale === displayLocale) return;
  displayLocale = locale;
  currencyFormats.clear();
}

export function getDisplayLocale(): string | undefined {
  return displayLocale;
}

/**
 * Locale currency formatting (the chosen display locale, else the platform's) with the
 * currency's own number of minor digits from the currency table, not the engine's.
 */
export function formatCurrency(
  cents: number,
  currency: string,
  options?: { maxFractionDigits?: number },
): string {
  const digits = digitsOf(currency);
  const key = `${currency}|${options?.maxFractionDigits ?? ""}`;
  let format = currencyFormats.get(key);
  if (!format) {
    const opts: Intl.NumberFormatOptions = {
      style: "currency",
      currency,
      minimumFractionDigits: digits,
      maximumFractionDigits: digits,
    };
    if (options?.maxFractionDigits !== undefined) {
      opts.maximumFractionDigits = Math.min(options.maxFractionDigits, digits);
      opts.minimumFractionDigits = 0;
    }
    format = new Intl.NumberFormat(displayLocale, opts);
    currencyFormats.set(key, format);
  }
  if (!Number.isSafeInteger(cents)) return format.format(cents / SCALE[digits]);
  return (format as unknown as DecimalTextFormat).format(centsDecimalText(cents, currency));
}

const MINUS = "\u2212";

function groupDigits(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

export interface MoneyTextOptions {
  whole?: boolean;
  sign?: boolean;
  noSymbol?: boolean;
}

/** Fixed form with "." groups, "," decimals, U+2212 minus and the euro sign. */
export function moneyText(cents: number, options: MoneyTextOptions = {}): string {
  const negative = cents < 0;
  const abs = Math.round(Math.abs(cents));
  const units = Math.floor(abs / 100);
  const hundredths = abs % 100;
  let text = groupDigits(String(units));
  if (!options.whole) text += `,${String(hundredths).padStart(2, "0")}`;
  if (negative) text = MINUS + text;
  else if (options.sign && cents > 0) text = `+${text}`;
  if (!options.noSymbol) text += " €";
  return text;
}

/** Fixed-form number: "." groups, "," before the decimals, U+2212 for negatives. */
export function groupedNumberText(value: number, decimals = 0): string {
  const fixed = Math.abs(value).toFixed(decimals);
  const [whole = "0", fraction] = fixed.split(".");
  const text = groupDigits(whole) + (fraction !== undefined ? `,${fraction}` : "");
  return value < 0 ? MINUS + text : text;
}

/** Split editor status: "Remaining to allocate: 12.50 EUR", "Remaining to allocate: 1200 JPY". */
export function remainingToAllocateText(remainderCents: number, currency: string): string {
  const text = Number.isSafeInteger(remainderCents)
    ? centsDecimalText(remainderCents, currency)
    : (remainderCents / SCALE[digitsOf(currency)]).toFixed(digitsOf(currency));
  return `Remaining to allocate: ${text} ${currency}`;
}

/**
 * Row sign for transaction lists: "+" before income, U+2212 before expenses,
 * nothing before budget entries, then the locale currency text of the amount.
 */
export function signedEntryAmountText(entryType: string, cents: number, currency: string): string {
  const prefix = entryType === "Income" ? "+" : entryType === "Expense" ? MINUS : "";
  return prefix + formatCurrency(Math.abs(cents), currency);
}
