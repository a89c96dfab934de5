// Cell values as banks write them: dates with two-digit years or a time after the
// day, amounts with thousands separators, a currency sign or code and a trailing
// or bracketed minus, and debit/credit words. Used only when the person turns the
// matching option on; the strict readers of csv-import stay as they are.

import { isValidDay } from "../../dates/days";
import { currencyDigits, isKnownCurrency } from "../currencies";
import type { CsvDateFormat, CsvDecimal } from "./csv-columns";

const DATE_MISMATCH = "Date does not match the selected format";
const INVALID_DATE = "Invalid date";

// A time after the day: "14:05", "14:05:59", "2:05 PM", "T14:05:59.123Z", "14:05+01:00".
const TIME_TAIL =
  /^(?:[T\s]\s*\d{1,2}[:.]\d{2}(?:[:.]\d{2}(?:[.,]\d{1,6})?)?(?:\s*[AaPp]\.?[Mm]\.?)?\s*(?:Z|[+-]\d{2}:?\d{2})?)?$/;
const YMD_HEAD = /^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})\.?/;
const YMD_COMPACT = /^(\d{4})(\d{2})(\d{2})(?!\d)/;
const DMY_HEAD = /^(\d{1,2})[-/.](\d{1,2})[-/.](\d{4}|\d{2})(?!\d)\.?/;

/** A two-digit year in a statement: 00–69 are 2000–2069, 70–99 are 1970–1999. */
export function fullYear(text: string): string {
  if (text.length === 4) return text;
  const yy = Number(text);
  return String(yy < 70 ? 2000 + yy : 1900 + yy);
}

// Month names in the languages of the banks' exports (English, German, French, Spanish,
// Italian, Portuguese, Dutch, Scandinavian, Slovenian and Croatian), without accents.
const MONTH_NAMES: readonly (readonly string[])[] = [
  ["january", "januar", "janner", "janvier", "enero", "gennaio", "janeiro", "januari", "sijecanj"],
  ["february", "februar", "fevrier", "febrero", "febbraio", "fevereiro", "februari", "veljaca"],
  ["march", "marz", "maerz", "mars", "marzo", "marco", "maart", "mrt", "marts", "marec", "ozujak"],
  ["april", "avril", "abril", "aprile", "travanj"],
  ["may", "mai", "mayo", "maggio", "maio", "mei", "maj", "svibanj"],
  ["june", "juni", "juin", "junio", "giugno", "junho", "junij", "lipanj"],
  ["july", "juli", "juillet", "julio", "luglio", "julho", "julij", "srpanj"],
  ["august", "aout", "agosto", "augustus", "augusti", "avgust", "kolovoz"],
  ["september", "septembre", "septiembre", "setiembre", "settembre", "setembro", "rujan"],
  ["october", "oktober", "octobre", "octubre", "ottobre", "outubro", "listopad"],
  ["november", "novembre", "noviembre", "novembro", "studeni"],
  [
    "december",
    "dezember",
    "decembre",
    "diciembre",
    "dicembre",
    "dezembro",
    "desember",
    "prosinec",
    "prosinac",
  ],
];

/** The month (1–12) a name or its abbreviation of at least three letters stands for, or 0. */
export function monthNumber(word: string): number {
  const key = word
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .replace(/\.$/, "");
  if (key.length < 3) return 0;
  let found = 0;
  for (let m = 0; m < 12; m++) {
    if ((MONTH_NAMES[m] as readonly string[]).some((name) => name.startsWith(key))) {
      if (found !== 0) return 0;
      found = m + 1;
    }
  }
  return found;
}

// "12 Jan 2024", "12-JAN-24", "12. Januar 2024", "12 janv. 2024" and "Jan 12, 2024".
const DAY_NAMED = /^(\d{1,2})\.?[\s-]*([\p{L}]{3,}\.?)[\s,-]*(\d{4}|\d{2})(?!\d)/u;
const NAMED_DAY = /^([\p{L}]{3,}\.?)\s*(\d{1,2}),?\s+(\d{4})(?!\d)/u;

function namedMonthDate(t: string): { day: string; month: string; year: string; rest: string } | null {
  const a = DAY_NAMED.exec(t);
  if (a) {
    const month = monthNumber(a[2] as string);
    if (month > 0)
      return {
        day: a[1] as string,
        month: String(month),
        year: fullYear(a[3] as string),
        rest: t.slice(a[0].length),
      };
  }
  const b = NAMED_DAY.exec(t);
  if (b) {
    const month = monthNumber(b[1] as string);
    if (month > 0)
      return { day: b[2] as string, month: String(month), year: b[3] as string, rest: t.slice(b[0].length) };
  }
  return null;
}

/**
 * A statement date in the chosen order, also with a two-digit year or a time after the day.
 * A date with its month named reads the same whatever the order chosen.
 */
export function parseBankDate(text: string, format: CsvDateFormat): string {
  const t = text.trim();
  const named = /\p{L}{3}/u.test(t) ? namedMonthDate(t) : null;
  if (named) {
    if (!TIME_TAIL.test(named.rest)) throw new Error(DATE_MISMATCH);
    const result = `${named.year}-${named.month.padStart(2, "0")}-${named.day.padStart(2, "0")}`;
    if (!isValidDay(result)) throw new Error(INVALID_DATE);
    return result;
  }
  let year: string;
  let month: string;
  let day: string;
  let rest: string;
  if (format === "ISO") {
    const m = YMD_HEAD.exec(t) ?? YMD_COMPACT.exec(t);
    if (!m) throw new Error(DATE_MISMATCH);
    year = m[1] as string;
    [month, day] = m.length === 5 ? [m[3] as string, m[4] as string] : [m[2] as string, m[3] as string];
    rest = t.slice(m[0].length);
  } else {
    const m = DMY_HEAD.exec(t);
    if (!m) throw new Error(DATE_MISMATCH);
    [day, month] = format === "DMY" ? [m[1] as string, m[2] as string] : [m[2] as string, m[1] as string];
    year = fullYear(m[3] as string);
    rest = t.slice(m[0].length);
  }
  if (!TIME_TAIL.test(rest)) throw new Error(DATE_MISMATCH);
  const result = `${year}-${month.padStart(2, "0")}-${day.padStart(2, "0")}`;
  if (!isValidDay(result)) throw new Error(INVALID_DATE);
  return result;
}

/** ISO 4217 codes a bank file may name; the ledger itself keeps EUR, USD and GBP. */
export const KNOWN_CURRENCY_CODES: readonly string[] = [
  "EUR",
  "USD",
  "GBP",
  "CHF",
  "PLN",
  "CZK",
  "HUF",
  "SEK",
  "NOK",
  "DKK",
  "RON",
  "BGN",
  "HRK",
  "RSD",
  "BAM",
  "MKD",
  "ISK",
  "TRY",
  "UAH",
  "JPY",
  "CNY",
  "CAD",
  "AUD",
  "NZD",
  "INR",
  "ZAR",
  "MXN",
  "BRL",
];

const CURRENCY_SIGNS: ReadonlyArray<readonly [string, string]> = [
  ["US$", "USD"],
  ["€", "EUR"],
  ["£", "GBP"],
  ["$", "USD"],
  ["zł", "PLN"],
  ["Kč", "CZK"],
  ["Ft", "HUF"],
  ["¥", "JPY"],
  ["₺", "TRY"],
  ["lei", "RON"],
  ["kr.", "DKK"],
  ["kr", "SEK"],
  ["Fr.", "CHF"],
];

export interface BankAmount {
  /** Unsigned amount text with a decimal point, as `parseCsvAmount` returns it. */
  amount: string;
  negative: boolean;
  /** The currency the cell names by sign or code, or null. */
  currency: string | null;
}

const FLEX_AMOUNT_MESSAGE =
  "Use an amount of at most nine digits before the decimal separator and at most two decimals";

/** The message for a currency with 0, 2 or 3 minor digits (two keeps the long-standing text). */
function flexAmountMessage(digits: number): string {
  if (digits === 2) return FLEX_AMOUNT_MESSAGE;
  if (digits === 0) return "Use an amount of at most 11 digits without decimals";
  return `Use an amount of at most ${11 - digits} digits before the decimal separator and at most ${digits} decimals`;
}

function stripCurrency(text: string): { rest: string; currency: string | null } {
  const t = text.trim();
  const code = /^([A-Z]{3})\s*(?=[-+−(\d])|(?<=[\d)\-−])\s*([A-Z]{3})$/.exec(t);
  if (code) {
    const found = (code[1] ?? code[2]) as string;
    // Beside the digits any code of the currency table is safe to take; headers keep the short list.
    if (isKnownCurrency(found)) return { rest: t.replace(code[0], "").trim(), currency: found };
  }
  for (const [sign, currency] of CURRENCY_SIGNS) {
    if (t.startsWith(sign)) return { rest: t.slice(sign.length).trim(), currency };
    if (t.endsWith(sign)) return { rest: t.slice(0, -sign.length).trim(), currency };
  }
  return { rest: t, currency: null };
}

const GROUPS: Readonly<Record<CsvDecimal, string>> = { ",": "[. '’]", ".": "[, '’]" };
const grouped = new Map<string, RegExp>();

/** Whole part with or without thousands groups, then up to `digits` decimals after the separator. */
function groupedAmount(decimal: CsvDecimal, digits: number): RegExp {
  const key = decimal + digits;
  let re = grouped.get(key);
  if (!re) {
    const fraction = digits > 0 ? `(?:\\${decimal}(\\d{1,${digits}}))?` : "";
    re = new RegExp(`^(\\d{1,3}(?:${GROUPS[decimal]}\\d{3})+|\\d+)${fraction}$`);
    grouped.set(key, re);
  }
  return re;
}

/**
 * A statement amount with thousands separators, a currency sign or code, and a minus before,
 * after or as brackets. Decimals follow the currency the cell names, else the given one
 * (two when neither is known), so yen carry none and dinars three.
 */
export function parseBankAmount(text: string, decimal: CsvDecimal, currencyHint?: string): BankAmount {
  let t = text.replace(/[\u00a0\u202f]/g, " ").trim();
  let negative = false;
  let currency: string | null = null;
  const takeCurrency = (): void => {
    const found = stripCurrency(t);
    if (found.currency !== null) {
      if (currency !== null && currency !== found.currency) throw new Error(FLEX_AMOUNT_MESSAGE);
      currency = found.currency;
      t = found.rest;
    }
  };
  takeCurrency();
  if (t.startsWith("(") && t.endsWith(")")) {
    negative = true;
    t = t.slice(1, -1).trim();
  } else if (/^[-−]/.test(t)) {
    negative = true;
    t = t.slice(1).trim();
  } else if (t.startsWith("+")) {
    t = t.slice(1).trim();
  } else if (/[-−]$/.test(t)) {
    negative = true;
    t = t.slice(0, -1).trim();
  }
  takeCurrency();
  const code = currency ?? currencyHint;
  const digits = code === undefined ? 2 : currencyDigits(code);
  const m = groupedAmount(decimal, digits).exec(t);
  if (!m) throw new Error(flexAmountMessage(digits));
  const whole = (m[1] as string).replace(/[^\d]/g, "");
  if (whole.length > 11 - digits) throw new Error(flexAmountMessage(digits));
  const amount = m[2] === undefined ? whole : `${whole}.${m[2]}`;
  return { amount, negative, currency };
}

const EXPENSE_WORDS = new Set([
  "expense",
  "debit",
  "dr",
  "db",
  "d",
  "af",
  "soll",
  "s",
  "out",
  "withdrawal",
  "payment",
  "lastschrift",
  "belastung",
  "débit",
  "debet",
  "addebito",
  "cargo",
  "uscita",
  "wydatek",
  "obciążenie",
  "-",
  "\u2212",
  "ausgang",
  "sortie",
  "odchozí",
  "uttag",
  "breme",
]);
const INCOME_WORDS = new Set([
  "income",
  "credit",
  "cr",
  "c",
  "bij",
  "haben",
  "h",
  "in",
  "deposit",
  "gutschrift",
  "crédit",
  "accredito",
  "abono",
  "entrata",
  "uznanie",
  "wpływ",
  "+",
  "eingang",
  "entrée",
  "příchozí",
  "insättning",
  "dobro",
]);

/** The entry type a bank's debit/credit word stands for, or null. */
export function entryTypeWord(text: string): "Expense" | "Income" | null {
  const t = text.trim().toLowerCase();
  if (EXPENSE_WORDS.has(t)) return "Expense";
  if (INCOME_WORDS.has(t)) return "Income";
  return null;
}

/** The currency a header cell names, such as "Amount (CHF)", "Betrag in EUR" or "Amount €"; null when none. */
export function headerCurrency(cell: string): string | null {
  for (const token of cell.toUpperCase().split(/[^A-Z]+/)) {
    if (token.length === 3 && KNOWN_CURRENCY_CODES.includes(token)) return token;
  }
  for (const [sign, currency] of CURRENCY_SIGNS) {
    if (sign.length === 1 && cell.includes(sign)) return currency;
  }
  return null;
}
