// Format detection for a statement file: separator, header line, date format,
// decimal separator, bank-format options and the column map. Only a suggestion:
// the panel shows it and applies it when the person asks.

import { isImportCurrency, type Currency } from "../amounts";
import { DEFAULT_CURRENCY_PREFS, currencyDigits, currencyListText, type CurrencyPrefs } from "../currencies";
import { entryTypeWord, headerCurrency, parseBankAmount, parseBankDate } from "./csv-bank-values";
import { DEFAULT_BANK_OPTIONS, isTotalLine, joinedDescription, type CsvBankOptions } from "./csv-bank-rows";
import {
  CSV_DATE_FORMAT_LABELS,
  CSV_FIELDS,
  CSV_FIELD_LABELS,
  CSV_SEPARATOR_LABELS,
  DEFAULT_CSV_SETTINGS,
  emptyColumnMap,
  type CsvColumnMap,
  type CsvDateFormat,
  type CsvDecimal,
  type CsvField,
  type CsvImportSettings,
} from "./csv-columns";
import { CSV_ENCODING_LABELS, type CsvEncoding } from "./csv-encoding";
import {
  BALANCE_NAMES,
  BANK_HEADER_NAMES,
  CREDIT_NAMES,
  DEBIT_NAMES,
  normalizeHeader,
} from "./csv-header-names";
import { parseCsvAmount, parseCsvDate } from "./csv-import";
import { CSV_SEPARATORS, type CsvSeparator } from "./csv-reader";
import { readBankRecords, startBankRecordsRead, type CsvRecord } from "./csv-table";
import { MAX_TITLE_CHARS } from "../money-details";

export interface DetectedFormat {
  settings: CsvImportSettings;
  map: CsvColumnMap;
  options: CsvBankOptions;
  /** File line of the header, or of the first transaction when there is no header. */
  headerLine: number;
  /** A currency the amounts are in that the ledger does not keep, or null. */
  foreignCurrency: string | null;
  /** Whether the file names its currency; when not, `settings.currency` is only the fallback. */
  currencySeen: boolean;
  /** What keeps the file from importing with these settings alone. */
  problems: string[];
  /** The one line shown to the person. */
  summary: string;
}

interface Block {
  separator: CsvSeparator;
  records: CsvRecord[];
  start: number;
  width: number;
  dropEmptyLast: boolean;
  /** Records after the start that fit the width. */
  covered: number;
  bareQuotes?: boolean;
}

const MAX_PREAMBLE = 30;

function blank(cell: string | undefined): boolean {
  return cell === undefined || cell.trim() === "";
}

// The first record, at most MAX_PREAMBLE records in, after which nearly every record shares
// its width (a row may carry one more, empty, cell). A malformed row or two below it stay
// in the block, to be shown as invalid rows: they never push the start further down.
function findBlock(records: CsvRecord[], separator: CsvSeparator): Block | null {
  const last = Math.min(records.length - 1, MAX_PREAMBLE);
  for (let start = 0; start <= last; start++) {
    const head = (records[start] as CsvRecord).cells;
    const width = head.length - (head.length > 1 && blank(head.at(-1)) ? 1 : 0);
    if (width < 2) continue;
    let extra = head.length !== width;
    let fits = 0;
    let misfits = 0;
    for (let i = start + 1; i < records.length; i++) {
      const cells = (records[i] as CsvRecord).cells;
      if (cells.length === width + 1 && blank(cells.at(-1))) {
        extra = true;
        fits++;
      } else if (cells.length === width) fits++;
      else misfits++;
    }
    if (fits >= 1 && fits >= 2 * misfits && misfits <= Math.max(2, Math.floor((fits + misfits) / 10)))
      return { separator, records, start, width, dropEmptyLast: extra, covered: fits };
  }
  return null;
}

function chooseBlock(text: string): Block | null {
  let best: Block | null = null;
  for (const separator of CSV_SEPARATORS) {
    let records: CsvRecord[];
    let bareQuotes = false;
    try {
      records = readBankRecords(text, separator);
    } catch {
      // A bank's unescaped quote inside a description: read again keeping it as a character.
      try {
        records = readBankRecords(text, separator, true);
        bareQuotes = true;
      } catch {
        continue;
      }
    }
    const found = findBlock(records, separator);
    if (!found) continue;
    const block = bareQuotes ? { ...found, bareQuotes } : found;
    const covered = block.covered;
    const bestCovered = best ? best.covered : -1;
    if (covered > bestCovered || (covered === bestCovered && best && block.width > best.width)) best = block;
  }
  return best;
}

const DATE_FORMATS: readonly CsvDateFormat[] = ["ISO", "DMY", "MDY"];

function filled(values: readonly string[]): string[] {
  return values.map((v) => v.trim()).filter((v) => v !== "");
}

function allPass(values: readonly string[], read: (value: string) => unknown): boolean {
  if (values.length === 0) return false;
  for (const value of values) {
    try {
      read(value);
    } catch {
      return false;
    }
  }
  return true;
}

interface DateReading {
  format: CsvDateFormat;
  bank: boolean;
}

/** The date formats every value of a column reads in, the strict readers first. */
function dateReadings(values: readonly string[]): DateReading[] {
  const out: DateReading[] = [];
  for (const format of DATE_FORMATS) {
    if (allPass(values, (v) => parseCsvDate(v, format))) out.push({ format, bank: false });
  }
  if (out.length > 0) return out;
  for (const format of DATE_FORMATS) {
    if (allPass(values, (v) => parseBankDate(v, format))) out.push({ format, bank: true });
  }
  return out;
}

// Decimals follow the currency's minor digits: with two, "1.234" is grouping and "12.34"
// a fraction; with three (dinars), "12.345" is a fraction; with none (yen), every
// separator groups thousands.
const FRACTION_TAIL: Record<0 | 2 | 3, { comma: RegExp; dot: RegExp } | null> = {
  0: null,
  2: { comma: /,\d{1,2}$/, dot: /\.\d{1,2}$/ },
  3: { comma: /,\d{1,3}$/, dot: /\.\d{1,3}$/ },
};

function decimalVotes(values: readonly string[], digits: 0 | 2 | 3): { comma: number; dot: number } {
  const tail = FRACTION_TAIL[digits];
  let comma = 0;
  let dot = 0;
  for (const value of values) {
    const t = value.replace(/[^\d.,]/g, "");
    if (tail?.comma.test(t)) comma++;
    else if (tail?.dot.test(t)) dot++;
    else if (/\d\.\d{3}(?:\D|$)/.test(t)) comma++;
    else if (/\d,\d{3}(?:\D|$)/.test(t)) dot++;
  }
  return { comma, dot };
}

/** A code a cell writes beside its digits, read with either decimal separator. */
function cellCurrency(value: string): string | null {
  for (const decimal of [".", ","] as const) {
    try {
      const found = parseBankAmount(value, decimal).currency;
      if (found !== null) return found;
    } catch {
      // Not an amount with this separator; the other may read it.
    }
  }
  return null;
}

interface AmountReading {
  bank: boolean;
  currency: string | null;
  negatives: boolean;
}

function amountReading(values: readonly string[], decimal: CsvDecimal, code?: string): AmountReading | null {
  if (allPass(values, (v) => parseCsvAmount(v, decimal, code))) {
    return { bank: false, currency: null, negatives: values.some((v) => v.startsWith("-")) };
  }
  let currency: string | null = null;
  let negatives = false;
  const ok = allPass(values, (v) => {
    const read = parseBankAmount(v, decimal, code);
    currency ??= read.currency;
    negatives ||= read.negative;
  });
  return ok ? { bank: true, currency, negatives } : null;
}

function joinAnd(items: readonly string[]): string {
  if (items.length <= 1) return items.join("");
  return `${items.slice(0, -1).join(", ")} and ${items.at(-1)}`;
}

function isDataLike(cells: readonly string[]): boolean {
  const values = cells.map((c) => c.trim());
  const hasDate = values.some((v) => dateReadings([v]).length > 0);
  const hasAmount = values.some(
    (v) => /\d/.test(v) && (amountReading([v], ".") !== null || amountReading([v], ",") !== null),
  );
  return hasDate && hasAmount;
}

/**
 * Detects the format of a statement text read in the given encoding. A file that names no
 * currency is taken to be in `fallback` (the chosen account's currency, else the default).
 */
export function detectCsvFormat(
  text: string,
  encoding: CsvEncoding = "utf-8",
  currencies: CurrencyPrefs = DEFAULT_CURRENCY_PREFS,
  fallback: string = currencies.fallback,
): DetectedFormat {
  const block = chooseBlock(text);
  const fallbackCurrency = isImportCurrency(fallback, currencies.list) ? fallback : currencies.fallback;
  const settings: CsvImportSettings = { ...DEFAULT_CSV_SETTINGS, currency: fallbackCurrency };
  const options: CsvBankOptions = { ...DEFAULT_BANK_OPTIONS, encoding };
  const map = emptyColumnMap();
  const problems: string[] = [];
  if (!block) {
    problems.push("No separator splits this file into even columns.");
    return finish(
      { settings, map, options, headerLine: 1, foreignCurrency: null, currencySeen: false, problems },
      false,
    );
  }
  settings.separator = block.separator;
  // A preamble line as wide as the header belongs to the block; the header is the line just above the first transaction.
  const firstData = block.records.findIndex((r, i) => i >= block.start && isDataLike(r.cells));
  if (firstData > block.start) block.start = firstData - 1;
  else if (firstData === block.start) {
    // Transactions above the header (a bank's pending block, say): the header is the first
    // line as wide that is no transaction and has transactions under it.
    const records = block.records;
    const headerAt = records.findIndex(
      (r, i) =>
        i > block.start &&
        i <= block.start + MAX_PREAMBLE &&
        r.cells.length >= block.width &&
        !isDataLike(r.cells) &&
        records[i + 1] !== undefined &&
        isDataLike((records[i + 1] as CsvRecord).cells),
    );
    if (headerAt > 0) block.start = headerAt;
  }
  const first = block.records[block.start] as CsvRecord;
  const hasHeader = !isDataLike(first.cells);
  options.layout = {
    headerRow: block.start,
    hasHeader,
    dropEmptyLast: block.dropEmptyLast,
    ...(block.bareQuotes ? { bareQuotes: true } : {}),
    ...(block.records
      .slice(block.start + 1)
      .some(
        (r) =>
          r.cells.length !== block.width && !(r.cells.length === block.width + 1 && blank(r.cells.at(-1))),
      )
      ? { unevenRows: true }
      : {}),
  };
  const width = block.width;
  // Uneven rows are left out of the reading of the columns; the review shows them as invalid.
  const dataRecords = block.records
    .slice(block.start + (hasHeader ? 1 : 0))
    .filter((r) => r.cells.length === width || (r.cells.length === width + 1 && blank(r.cells.at(-1))))
    // Totals and balances are listed as skipped rows in the review; they say nothing of the columns.
    .filter((r) => !isTotalLine(r.cells));
  for (const record of block.records.slice(0, block.start)) {
    if (isDataLike(record.cells)) {
      problems.push(
        `Line ${record.line} looks like a transaction but comes before the ${hasHeader ? "header" : "first row"} on line ${first.line}.`,
      );
    }
  }
  const header = hasHeader ? first.cells.slice(0, width) : new Array<string>(width).fill("");
  const names = header.map(normalizeHeader);
  const columns: string[][] = [];
  for (let c = 0; c < width; c++) columns.push(filled(dataRecords.map((r) => r.cells[c] ?? "")));

  const used = new Set<number>();
  const take = (field: CsvField | "debit" | "credit", index: number): number => {
    if (index >= 0) used.add(index);
    return index;
  };
  // Names earlier in a list win, whatever the column order ("Description" before "Details").
  const named = (list: readonly string[], ok: (index: number) => boolean = () => true): number => {
    for (const wanted of list) {
      const found = names.findIndex((name, i) => name === wanted && !used.has(i) && ok(i));
      if (found >= 0) return found;
    }
    return -1;
  };
  const namedField = (field: CsvField, ok?: (index: number) => boolean): number => {
    for (const group of BANK_HEADER_NAMES[field] ?? []) {
      const found = named(group, ok);
      if (found >= 0) return found;
    }
    return -1;
  };

  // Dates: a named column whose values read as dates, else the first such column.
  const readings = columns.map((values) => dateReadings(values));
  const isDate = (i: number) => (readings[i] as DateReading[]).length > 0;
  let dateColumn = namedField("date", isDate);
  if (dateColumn < 0)
    dateColumn = readings.findIndex((r, i) => r.length > 0 && !BALANCE_NAMES.includes(names[i] as string));
  map.date = take("date", dateColumn);

  const numeric = columns.map(
    (values, i) => !isDate(i) && values.length > 0 && values.every((v) => /\d/.test(v)),
  );
  const currencyColumn = namedField("currency", (i) =>
    (columns[i] as string[]).every((v) => /^[A-Za-z]{3}$/.test(v)),
  );
  map.currency = take("currency", currencyColumn);
  const columnCodes = new Set(
    currencyColumn >= 0 ? (columns[currencyColumn] as string[]).map((v) => v.toUpperCase()) : [],
  );

  // Decimal separator from the columns that may hold amounts, read with the minor digits of
  // the currency the file names (else the fallback's): "12.345" is dinars and fils, but
  // twelve thousand euros.
  const numericValues = columns.filter((_, i) => numeric[i]).flat();
  const digitsCode =
    (columnCodes.size > 0 ? [...columnCodes][0] : undefined) ??
    numericValues.map(cellCurrency).find((c) => c !== null) ??
    columns.map((_, i) => (numeric[i] ? headerCurrency(header[i] ?? "") : null)).find((c) => c !== null) ??
    fallbackCurrency;
  const mixedDigits = [...columnCodes].some((c) => currencyDigits(c) !== currencyDigits(digitsCode));
  const digits = mixedDigits ? 2 : currencyDigits(digitsCode);
  const votes = decimalVotes(numericValues, digits);
  const decimal: CsvDecimal = votes.comma > votes.dot ? "," : ".";
  settings.decimal = decimal;
  const code = mixedDigits ? undefined : digitsCode;
  const amounts = columns.map((values, i) => (numeric[i] ? amountReading(values, decimal, code) : null));
  const isAmount = (i: number) => amounts[i] !== null && !BALANCE_NAMES.includes(names[i] as string);

  let amountColumn = namedField("amount", isAmount);
  const debit = named(DEBIT_NAMES, (i) => amounts[i] !== null || (columns[i] as string[]).length === 0);
  const credit =
    debit >= 0
      ? named(
          CREDIT_NAMES.filter((n) => n !== "in" || names[debit] === "out"),
          (i) => i !== debit && (amounts[i] !== null || (columns[i] as string[]).length === 0),
        )
      : -1;
  if (amountColumn < 0 && debit >= 0 && credit >= 0) {
    options.debitCredit = true;
    options.debit = take("debit", debit);
    options.credit = take("credit", credit);
  } else {
    if (amountColumn < 0 && !hasHeader) {
      // Without names, the first amount column with a minus sign, else the first amount column.
      const candidates = amounts.map((a, i) => (a && i !== dateColumn ? i : -1)).filter((i) => i >= 0);
      amountColumn = candidates.find((i) => amounts[i]?.negatives) ?? candidates[0] ?? -1;
    }
    map.amount = take("amount", amountColumn);
  }
  const amountColumns = options.debitCredit ? [options.debit, options.credit] : [map.amount];
  const amountReadings = amountColumns.map((i) => (i >= 0 ? amounts[i] : null));
  options.bankAmounts = amountReadings.some((a) => a?.bank);
  if (
    !options.debitCredit &&
    map.amount >= 0 &&
    isCardStatement(text, columns[map.amount] as string[], decimal)
  ) {
    options.positiveExpenses = true;
  }
  const decimalSeen = votes.comma + votes.dot > 0;

  // Dates in the chosen column: DMY and MDY both fit only when no day passes 12; then US dollars mean MM/DD.
  const dateReading = dateColumn >= 0 ? (readings[dateColumn] as DateReading[]) : [];

  // The currency: an amount cell's sign or code, the amount column's header, or a currency column.
  let currency: string | null = amountReadings.find((a) => a?.currency)?.currency ?? null;
  for (const i of amountColumns) if (currency === null && i >= 0) currency = headerCurrency(header[i] ?? "");
  if (currencyColumn >= 0) {
    const codes = columnCodes;
    const foreign = [...codes].find((code) => !isImportCurrency(code, currencies.list));
    if (foreign) currency = foreign;
    else if (codes.size === 1) currency = [...codes][0] as string;
    if ((columns[currencyColumn] as string[]).some((v) => v !== v.toUpperCase())) options.bankAmounts = true;
  }
  let foreignCurrency: string | null = null;
  if (currency !== null) {
    if (isImportCurrency(currency, currencies.list)) settings.currency = currency as Currency;
    else {
      foreignCurrency = currency;
      problems.push(`Amounts are in ${currency}. Only ${currencyListText(currencies.list)} can be imported.`);
    }
  }

  if (dateReading.length > 0) {
    const formats = dateReading.map((r) => r.format);
    const pick: CsvDateFormat =
      formats.includes("DMY") && formats.includes("MDY")
        ? settings.currency === "USD"
          ? "MDY"
          : "DMY"
        : (formats[0] as CsvDateFormat);
    settings.dateFormat = pick;
    options.bankDates = dateReading.some((r) => r.format === pick && r.bank);
  }

  // Entry type: only a column whose values are expense/income or debit/credit words.
  const isTypeColumn = (i: number) =>
    (columns[i] as string[]).length > 0 && (columns[i] as string[]).every((v) => entryTypeWord(v) !== null);
  const typeColumn = options.debitCredit ? -1 : namedField("entryType", isTypeColumn);
  map.entryType = take("entryType", typeColumn);
  if (
    typeColumn >= 0 &&
    (columns[typeColumn] as string[]).some((v) => !["expense", "income"].includes(v.toLowerCase()))
  ) {
    options.bankAmounts = true;
  }

  for (const field of ["payee", "title", "category", "account", "tags", "splits", "body"] as const) {
    map[field] = take(field, namedField(field));
  }
  if (map.title < 0 && !hasHeader) {
    // The longest text column stands for the description.
    let longest = -1;
    let length = 0;
    columns.forEach((values, i) => {
      if (used.has(i) || numeric[i]) return;
      const total = values.reduce((sum, v) => sum + v.length, 0);
      if (total > length) {
        longest = i;
        length = total;
      }
    });
    map.title = take("title", longest);
  }
  // A description wrapped over numbered columns ("Verwendungszweck 1", "Verwendungszweck 2"):
  // the first is the Description, the rest join it.
  const titleNames = (BANK_HEADER_NAMES.title ?? []).flat();
  const numbered = names
    .map((name, i) => ({ i, m: /^(.*?)\s*\d{1,2}$/.exec(name) }))
    .filter(({ i, m }) => m && titleNames.includes(m[1] as string) && (!used.has(i) || i === map.title))
    .map(({ i }) => i);
  if (map.title < 0 && numbered.length > 0) map.title = take("title", numbered[0] as number);
  const more = numbered.filter((i) => i !== map.title && (columns[i] as string[]).length > 0);
  if (map.title >= 0 && more.length > 0) {
    for (const i of more) used.add(i);
    options.descriptionColumns = more;
  }
  const longTitles =
    map.title >= 0 &&
    (more.length > 0
      ? dataRecords.some((r) => joinedDescription(r.cells, map.title, more).length > MAX_TITLE_CHARS)
      : (columns[map.title] as string[]).some((v) => v.length > MAX_TITLE_CHARS));
  options.shortenDescriptions = longTitles;

  if (map.date < 0) problems.push("No column reads as dates.");
  if (map.amount < 0 && !options.debitCredit) problems.push("No column reads as amounts.");
  const headerLine = first.line;
  const currencySeen = currency !== null;
  return finish({ settings, map, options, headerLine, foreignCurrency, currencySeen, problems }, true, {
    currency: currencySeen,
    decimal: decimalSeen,
  });
}

interface Seen {
  currency: boolean;
  decimal: boolean;
}

/** The detection line: one sentence naming what the file showed, then what it matched. */
function finish(
  found: Omit<DetectedFormat, "summary">,
  read: boolean,
  seen: Seen = { currency: false, decimal: false },
): DetectedFormat {
  const { settings, options, map } = found;
  const what = options.encoding !== "utf-8" ? `${CSV_ENCODING_LABELS[options.encoding]} text` : "a file";
  const problems = found.problems.length > 0 ? ` ${found.problems.join(" ")}` : "";
  if (!read) {
    const named = options.encoding !== "utf-8" ? `Detected ${what}.` : "";
    return { ...found, summary: `${named}${problems}`.trim() };
  }
  const parts: string[] = [];
  parts.push(options.layout.hasHeader ? `its header on line ${found.headerLine}` : "no header row");
  if (map.date >= 0) {
    parts.push(
      `dates as ${CSV_DATE_FORMAT_LABELS[settings.dateFormat]}${options.bankDates ? " with short years, names or times" : ""}`,
    );
  }
  if (seen.decimal) parts.push(`a decimal ${settings.decimal === "," ? "comma" : "point"}`);
  if (options.bankAmounts) parts.push("amounts written with thousands separators, signs or codes");
  if (options.debitCredit) parts.push("separate debit and credit columns");
  if (options.positiveExpenses) parts.push("a card statement's positive expenses");
  const descriptionColumns = (options.descriptionColumns ?? []).length;
  if (descriptionColumns > 0) parts.push(`descriptions written over ${descriptionColumns + 1} columns`);
  if (options.layout.dropEmptyLast) parts.push("an empty last column");
  if (seen.currency) parts.push(`the currency ${found.foreignCurrency ?? settings.currency}`);
  const separator = CSV_SEPARATOR_LABELS[settings.separator].toLowerCase();
  const first = `Detected ${what} with ${separator}-separated columns, ${joinAnd(parts)}.`;
  const fields = CSV_FIELDS.filter((f) => map[f] >= 0).map((f) => CSV_FIELD_LABELS[f]);
  if (options.debitCredit) fields.push("Debit", "Credit");
  const matched =
    fields.length > 0 ? ` It matched the columns ${joinAnd(fields)}.` : " It matched no columns.";
  return { ...found, summary: `${first}${matched}${problems}` };
}

// Words of card statements, in the banks' languages.
const CARD_WORDS =
  /credit ?card|card ?number|card ?account|statement balance|minimum payment|kreditkarte|kartennummer|carte de cr[eé]dit|carte bancaire|tarjeta de cr[eé]dito|carta di credito|creditcard|kreditkort/i;

/** A card statement: card words in the file and more charges written positive than negative. */
function isCardStatement(text: string, amounts: readonly string[], decimal: CsvDecimal): boolean {
  if (!CARD_WORDS.test(text.slice(0, 20_000))) return false;
  let positive = 0;
  let negative = 0;
  for (const value of amounts) {
    try {
      if (parseBankAmount(value, decimal).negative) negative++;
      else positive++;
    } catch {
      // Not an amount; it counts for neither.
    }
  }
  return positive > negative;
}

/**
 * `detectCsvFormat` in pieces, for a page that must stay responsive: the text is read
 * with each separator in turn (readings are kept for the last text), then examined.
 */
export function startDetection(
  text: string,
  encoding: CsvEncoding = "utf-8",
  currencies: CurrencyPrefs = DEFAULT_CURRENCY_PREFS,
  fallback: string = currencies.fallback,
): { step: (more: () => boolean) => DetectedFormat | null } {
  let next = 0;
  let bareQuotes = false;
  let reading: ReturnType<typeof startBankRecordsRead> | null = null;
  return {
    step: (more) => {
      while (next < CSV_SEPARATORS.length) {
        reading ??= startBankRecordsRead(text, CSV_SEPARATORS[next] as CsvSeparator, bareQuotes);
        let failed = false;
        try {
          if (reading.step(more) === null) return null;
        } catch {
          failed = true;
        }
        reading = null;
        // A text this separator cannot read is read again keeping bare quotes, as detection
        // does; one it cannot read either way, detection passes over too.
        if (failed && !bareQuotes) bareQuotes = true;
        else {
          bareQuotes = false;
          next++;
        }
        if (!more()) return null;
      }
      return detectCsvFormat(text, encoding, currencies, fallback);
    },
  };
}
