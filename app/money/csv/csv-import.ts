// Turning CSV statement rows into import entries: dates, amounts, the row
// conversion, the entry check and the duplicate keys. Parsing never guesses.

import { contentHash } from "../../store/records/content-hash";
import { OpError } from "../../store/engine/op-error";
import type { VaultRecord } from "../../store/types";
import { BANK_ID_PROPERTY, NOTES_INBOX_ID, notePropertyText, recordTitle } from "../../notes/note-properties";
import { amountToCents, centsToBalanceText } from "../amounts";
import { currencyDigits } from "../currencies";
import { isValidDay } from "../../dates/days";
import {
  CSV_FIELDS,
  type CsvColumnMap,
  type CsvDateFormat,
  type CsvDecimal,
  type CsvImportSettings,
} from "./csv-columns";
import {
  MAX_MEMO_CHARS,
  MAX_TITLE_CHARS,
  defaultMoneyDetails,
  validateMoneyDetails,
  type MoneyDetails,
} from "../money-details";
import { unprotectCsvText } from "./csv-formula";
import type { TransactionRow } from "../transactions";
import { isPlainObject } from "../../store/records/plain-object";

/** Free-text fields: the export may have protected them against formula runs (not amounts, dates or codes). */
const CSV_TEXT_FIELDS: ReadonlySet<string> = new Set([
  "title",
  "category",
  "account",
  "payee",
  "tags",
  "splits",
  "body",
]);

/** What a valid row becomes and what the import operation receives. */
export interface ImportEntry {
  id: string;
  title: string;
  body: string;
  details: MoneyDetails;
  folder: string;
  /** The bank's own id of the transaction (a statement file's), kept with the transaction it becomes. */
  bankId?: string;
}

export const MAX_BANK_ID_CHARS = 300;

const DMY_RE = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/;

/** A statement date in the chosen format, as "YYYY-MM-DD". */
export function parseCsvDate(text: string, format: CsvDateFormat): string {
  const t = text.trim();
  if (format === "ISO") {
    if (!isValidDay(t)) throw new Error("Invalid date");
    return t;
  }
  const m = DMY_RE.exec(t);
  if (!m) throw new Error("Date does not match the selected format");
  const [first, second, year] = [m[1] as string, m[2] as string, m[3] as string];
  const [day, month] = format === "DMY" ? [first, second] : [second, first];
  const result = `${year}-${month.padStart(2, "0")}-${day.padStart(2, "0")}`;
  if (!isValidDay(result)) throw new Error("Invalid date");
  return result;
}

const AMOUNT_MESSAGE = "Use an amount without thousands separators and at most two decimals";
const DOT_AMOUNT = /^\d{1,9}(\.\d{1,2})?$/;
const COMMA_AMOUNT = /^\d{1,9}(,\d{1,2})?$/;

function csvAmountMessage(digits: number): string {
  if (digits === 2) return AMOUNT_MESSAGE;
  if (digits === 0) return "Use an amount without thousands separators and without decimals";
  return `Use an amount without thousands separators and at most ${digits} decimals`;
}

/**
 * A statement amount: the unsigned amount text (decimal point) and whether it was negative.
 * With a currency, the amount may have as many decimals as the currency has minor digits
 * (and as many whole digits as keep it within the ledger's range); two without one.
 */
export function parseCsvAmount(
  text: string,
  decimal: CsvDecimal,
  currency?: string,
): { amount: string; negative: boolean } {
  let t = text.trim();
  let negative = false;
  if (t.startsWith("-")) {
    negative = true;
    t = t.slice(1);
  } else if (t.startsWith("+")) {
    t = t.slice(1);
  }
  const digits = currency === undefined ? 2 : currencyDigits(currency);
  const pattern =
    digits === 2
      ? decimal === ","
        ? COMMA_AMOUNT
        : DOT_AMOUNT
      : new RegExp(`^\\d{1,${11 - digits}}${digits > 0 ? `(\\${decimal}\\d{1,${digits}})?` : ""}$`);
  if (!pattern.test(t)) throw new Error(csvAmountMessage(digits));
  return { amount: t.replace(",", "."), negative };
}

export interface RowOptions {
  /** Supplies the random part of a new "note:" id. */
  newId: () => string;
  /** The folder new entries go to. */
  folder?: string | null;
  /** The person's currencies; a row in another one is refused (the starting list when absent). */
  currencies?: readonly string[];
}

/** One CSV data row as an import entry; throws the first failure's message. */
export function csvRowToEntry(
  cells: readonly string[],
  map: CsvColumnMap,
  settings: CsvImportSettings,
  options: RowOptions,
): ImportEntry {
  const value = {} as Record<(typeof CSV_FIELDS)[number], string>;
  for (const field of CSV_FIELDS) {
    const index = map[field];
    const cell = index >= 0 ? (cells[index] ?? "") : "";
    value[field] = (CSV_TEXT_FIELDS.has(field) ? unprotectCsvText(cell) : cell).trim();
  }

  const currency = value.currency || settings.currency;
  const { amount, negative } = parseCsvAmount(value.amount, settings.decimal, currency.toUpperCase());
  const date = parseCsvDate(value.date, settings.dateFormat);

  let entryType: "Expense" | "Income" =
    settings.direction === "Signed" ? (negative ? "Expense" : "Income") : settings.direction;
  if (value.entryType !== "") {
    const typed = value.entryType.toLowerCase();
    if (typed !== "expense" && typed !== "income") throw new Error("Entry type must be Expense or Income");
    if (negative && typed === "income") throw new Error("A negative amount cannot be income");
    entryType = typed === "expense" ? "Expense" : "Income";
  }

  const draft: Record<string, unknown> = {
    ...defaultMoneyDetails(date),
    entryType,
    amount,
    currency,
    category: value.category || "Other",
    account: value.account || settings.account,
    payee: value.payee,
    tags: value.tags,
  };
  if (value.splits !== "") draft["splits"] = value.splits;
  const details = validateMoneyDetails(draft);

  const title = value.title || details.payee || details.category;
  const entry: ImportEntry = {
    id: `note:${options.newId()}`,
    title,
    body: value.body,
    details,
    folder: options.folder || NOTES_INBOX_ID,
  };
  // The details were validated just above; the rest of the entry check remains.
  checkEntryShape(entry);
  checkImportDetails(details);
  return entry;
}

/** Checks an entry as the view built it and again as the import operation receives it. */
export function checkImportEntry(entry: unknown): asserts entry is ImportEntry {
  checkEntryShape(entry);
  checkImportDetails(validateMoneyDetails(entry["details"]));
}

function checkEntryShape(entry: unknown): asserts entry is Record<string, unknown> & ImportEntry {
  if (
    !isPlainObject(entry) ||
    typeof entry["id"] !== "string" ||
    !entry["id"].startsWith("note:") ||
    typeof entry["title"] !== "string" ||
    entry["title"].trim() === "" ||
    entry["title"].length > MAX_TITLE_CHARS ||
    typeof entry["body"] !== "string" ||
    entry["body"].length > MAX_MEMO_CHARS ||
    ("bankId" in entry &&
      (typeof entry["bankId"] !== "string" ||
        entry["bankId"] === "" ||
        entry["bankId"].length > MAX_BANK_ID_CHARS))
  ) {
    throw new Error("Invalid imported transaction");
  }
}

function checkImportDetails(details: MoneyDetails): void {
  if (details.entryType !== "Expense" && details.entryType !== "Income") {
    throw new Error("Only actual expenses and income can be imported");
  }
}

/**
 * The duplicate key: day, type, amount, currency, account, payee and title; category, tags, splits and memo do not count.
 * The title's runs of white space count as one space, as they do once the entry is created (a note's title is
 * stored collapsed), so that a statement imported once is recognised when it is imported again.
 */
export function duplicateKey(
  title: string,
  details: Pick<MoneyDetails, "date" | "entryType" | "amount" | "currency" | "account" | "payee">,
): string {
  return JSON.stringify([
    details.date,
    details.entryType,
    centsToBalanceText(amountToCents(details.amount, details.currency), details.currency),
    details.currency,
    details.account.trim().toLowerCase(),
    details.payee.trim().toLowerCase(),
    title.replace(/\s+/g, " ").trim().toLowerCase(),
  ]);
}

/** The match hash of no matching transaction. */
export const noMatchHash: string = contentHash("");

// A stored record and its parsed details never change, so a row's key is computed
// once and reused by the next row list after an edit elsewhere.
const keyCache = new WeakMap<object, { record: VaultRecord; key: string }>();

/** The duplicate key of a stored transaction row. */
export function rowDuplicateKey(row: TransactionRow): string {
  const cached = keyCache.get(row.details);
  if (cached && cached.record === row.record) return cached.key;
  const key = duplicateKey(recordTitle(row.record), row.details);
  if (Object.isFrozen(row.details)) keyCache.set(row.details, { record: row.record, key });
  return key;
}

/** The bank id a stored transaction was imported with, or null. */
export function storedBankId(row: TransactionRow): string | null {
  return notePropertyText(row.record, BANK_ID_PROPERTY);
}

/** The match hash of a list of transaction ids. */
export function matchHashOf(ids: readonly string[]): string {
  return ids.length === 0 ? noMatchHash : contentHash([...ids].sort().join("|"));
}

/**
 * The match hash of each entry: the hash of the sorted ids of the transactions
 * (all folders) sharing its duplicate key, or for an entry with a bank id, of those
 * imported with the same bank id (whatever was edited since). One pass over the rows
 * serves every entry.
 */
export function duplicateMatchHashes(
  rows: readonly TransactionRow[],
  entries: readonly Pick<ImportEntry, "title" | "details" | "bankId">[],
): string[] {
  const wanted = new Map<string, string[]>();
  const banked = new Map<string, string[]>();
  const keys = entries.map((entry) => (entry.bankId ? null : duplicateKey(entry.title, entry.details)));
  for (const key of keys) if (key !== null) wanted.set(key, []);
  for (const entry of entries) if (entry.bankId) banked.set(entry.bankId, []);
  // Only a row of the same day can share a key; the others need no key built.
  const days = new Set(entries.filter((entry) => !entry.bankId).map((entry) => entry.details.date));
  for (const row of rows) {
    if (banked.size > 0) {
      const bankId = storedBankId(row);
      if (bankId !== null) banked.get(bankId)?.push(row.record.id);
    }
    if (!days.has(row.details.date)) continue;
    const ids = wanted.get(rowDuplicateKey(row));
    if (ids) ids.push(row.record.id);
  }
  return entries.map((entry, i) => {
    const key = keys[i];
    return matchHashOf(
      (key === null || key === undefined ? banked.get(entry.bankId as string) : wanted.get(key)) as string[],
    );
  });
}

/** Hash of the sorted ids of the transactions (all folders) that share the entry's duplicate key. */
export function duplicateMatchHash(
  rows: readonly TransactionRow[],
  entry: Pick<ImportEntry, "title" | "details" | "bankId">,
): string {
  return duplicateMatchHashes(rows, [entry])[0] as string;
}

/**
 * The import operation's checks before anything is created: 1 to 500 entries,
 * each valid, each with the match hash it had in the review.
 */
export function checkImportBatch(
  entries: unknown,
  matches: unknown,
  rows: readonly TransactionRow[],
): ImportEntry[] {
  if (
    !Array.isArray(entries) ||
    entries.length < 1 ||
    entries.length > 500 ||
    !Array.isArray(matches) ||
    matches.length !== entries.length
  ) {
    throw new OpError("invalid", "Choose between 1 and 500 valid transactions");
  }
  // Entries are checked in order, each for itself and then for its match hash; the
  // hashes of the valid leading entries come from one pass over the rows.
  let failure: Error | null = null;
  let valid = entries.length;
  for (let i = 0; i < entries.length; i++) {
    try {
      checkImportEntry(entries[i]);
    } catch (error) {
      // The entry checks throw OpErrors.
      failure = error as Error;
      valid = i;
      break;
    }
  }
  const checked = entries.slice(0, valid) as ImportEntry[];
  const now = duplicateMatchHashes(rows, checked);
  if (now.some((hash, i) => hash !== matches[i])) {
    throw new OpError(
      "conflict",
      "Transactions changed since your review. Review duplicates again before importing.",
    );
  }
  if (failure !== null) throw failure;
  return checked;
}
