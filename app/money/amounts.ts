// Money values are stored as text and computed as integer cents. Floating
// point appears only when a value is handed to a display formatter.

import { DEFAULT_CURRENCY_LIST, isKnownCurrency } from "./currencies";

/** A code of the currency table; which ones a person offers is their own list. */
export type Currency = string;
/** The list a vault starts with, for places that have no person's list at hand. */
export const CURRENCIES: readonly Currency[] = DEFAULT_CURRENCY_LIST;
export const DEFAULT_CURRENCY: Currency = "EUR";

/** Whether a value is a code the ledger can hold (any code of the currency table). */
export function isCurrency(value: unknown): value is Currency {
  return isKnownCurrency(value);
}

/** Whether a statement's currency can be imported as it stands (the starting list). */
export function isImportCurrency(value: unknown): value is Currency {
  return typeof value === "string" && CURRENCIES.includes(value);
}

export const AMOUNT_MESSAGE = "Enter a positive amount with up to two decimal places";
export const SPLIT_AMOUNT_MESSAGE = "Use positive amounts with up to two decimals";
export const INVALID_BALANCE_MESSAGE = "Invalid balance";
export const AMOUNT_RANGE_MESSAGE = "Amount exceeds the supported range";
export const INVALID_CONVERSION_MESSAGE = "Invalid conversion";
export const CONVERSION_RANGE_MESSAGE = "Conversion exceeds the supported range";
export const BALANCE_RANGE_MESSAGE = "Balance exceeds the supported range";
export const VALUE_RANGE_MESSAGE = "Value exceeds the supported range";

/** Largest amount text value: 999999999.99. */
export const MAX_AMOUNT_CENTS = 99_999_999_999;

const AMOUNT_RE = /^(\d{1,9})(?:\.(\d{1,2}))?$/;
const RATE_RE = /^(\d{1,5})(?:\.(\d{1,6}))?$/;

/** Whether a value is an unsigned amount text (zero included). */
export function isAmountText(value: unknown): value is string {
  return typeof value === "string" && parseAmount(value) !== null;
}

/** Whether a value is a signed balance text. */
export function isBalanceText(value: unknown): value is string {
  return typeof value === "string" && AMOUNT_RE.test(value.startsWith("-") ? value.slice(1) : value);
}

/** Whether a value is a rate text above zero (up to five whole digits, six decimals). */
export function isRateText(value: unknown): value is string {
  if (typeof value !== "string") return false;
  const m = RATE_RE.exec(value);
  if (!m) return false;
  return /[1-9]/.test(value);
}

/**
 * Cents of a text in the amount grammar (`AMOUNT_RE`: 1-9 digits, then optionally a point
 * and 1-2 digits), or null. Read digit by digit: every view sums thousands of amounts.
 */
function parseAmount(text: string): number | null {
  const n = text.length;
  let i = 0;
  let whole = 0;
  for (; i < n && i < 10; i++) {
    const digit = text.charCodeAt(i) - 48;
    if (digit < 0 || digit > 9) break;
    whole = whole * 10 + digit;
  }
  if (i === 0 || i > 9) return null;
  if (i === n) return whole * 100;
  const decimals = n - i - 1;
  if (text.charCodeAt(i) !== 46 || decimals < 1 || decimals > 2) return null;
  const tenths = text.charCodeAt(i + 1) - 48;
  if (tenths < 0 || tenths > 9) return null;
  if (decimals === 1) return whole * 100 + tenths * 10;
  const hundredths = text.charCodeAt(i + 2) - 48;
  if (hundredths < 0 || hundredths > 9) return null;
  return whole * 100 + tenths * 10 + hundredths;
}

/** Amount text to cents; anything outside the grammar fails with the amount message. */
export function amountToCents(text: unknown): number {
  const cents = typeof text === "string" ? parseAmount(text) : null;
  if (cents === null) throw new Error(AMOUNT_MESSAGE);
  return cents;
}

/** The same grammar for the amounts inside category splits, with their own message. */
export function splitAmountToCents(text: unknown): number {
  const cents = typeof text === "string" ? parseAmount(text) : null;
  if (cents === null) throw new Error(SPLIT_AMOUNT_MESSAGE);
  return cents;
}

/** Signed balance text to cents. Only a single leading minus is a sign. */
export function balanceToCents(text: unknown): number {
  if (typeof text !== "string") throw new Error(INVALID_BALANCE_MESSAGE);
  if (text.startsWith("-")) {
    const cents = amountToCents(text.slice(1));
    return cents === 0 ? 0 : -cents;
  }
  return amountToCents(text);
}

/** Cents to a plain signed balance text: -1205 gives "-12.05". */
export function centsToBalanceText(cents: number): string {
  if (!Number.isSafeInteger(cents)) throw new Error(AMOUNT_RANGE_MESSAGE);
  const abs = Math.abs(cents);
  const units = Math.floor(abs / 100);
  const rest = abs % 100;
  return `${cents < 0 ? "-" : ""}${units}.${String(rest).padStart(2, "0")}`;
}

/** Cents to an unsigned amount text (for values known to be zero or more). */
export function centsToAmountText(cents: number): string {
  if (!Number.isSafeInteger(cents) || cents < 0) throw new Error(AMOUNT_RANGE_MESSAGE);
  return centsToBalanceText(cents);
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
 * Exact conversion of cents by a rate text. The product is formed in BigInt and
 * rounded half away from zero on the absolute value; the sign comes back last.
 */
export function convertCents(cents: number, rate: string): number {
  if (!Number.isSafeInteger(cents) || !isRateText(rate)) throw new Error(INVALID_CONVERSION_MESSAGE);
  const [whole, decimals = ""] = rate.split(".");
  const scale = 10n ** BigInt(decimals.length);
  const factor = BigInt(`${whole ?? ""}${decimals}`);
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
 * Cents as exact decimal text ("-1234.05"). Dividing by 100 in floating point is a cent
 * off for about one value in three above 7e15 cents; the digits of an integer are exact.
 */
export function centsDecimalText(cents: number): string {
  const digits = String(Math.abs(cents)).padStart(3, "0");
  return `${cents < 0 ? "-" : ""}${digits.slice(0, -2)}.${digits.slice(-2)}`;
}

// Engines format a decimal string exactly (Intl.NumberFormat's string input); the ES2022
// typings only know numbers.
type DecimalTextFormat = { format(value: string): string };

/** Locale currency formatting in the user's default locale. */
export function formatCurrency(
  cents: number,
  currency: string,
  options?: { maxFractionDigits?: number },
): string {
  const key = `${currency}|${options?.maxFractionDigits ?? ""}`;
  let format = currencyFormats.get(key);
  if (!format) {
    const opts: Intl.NumberFormatOptions = { style: "currency", currency };
    if (options?.maxFractionDigits !== undefined) {
      opts.maximumFractionDigits = options.maxFractionDigits;
      opts.minimumFractionDigits = 0;
    }
    format = new Intl.NumberFormat(undefined, opts);
    currencyFormats.set(key, format);
  }
  if (!Number.isSafeInteger(cents)) return format.format(cents / 100);
  return (format as unknown as DecimalTextFormat).format(centsDecimalText(cents));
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

/** Split editor status: "Remaining to allocate: 12.50 EUR". */
export function remainingToAllocateText(remainderCents: number, currency: string): string {
  const text = Number.isSafeInteger(remainderCents)
    ? centsDecimalText(remainderCents)
    : (remainderCents / 100).toFixed(2);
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
