// The money details of a transaction: the JSON object stored as the text of the
// note property `vanta-product-details`. Validation stops at the first failure,
// in a fixed order, so the message the user sees is always the same one.
import { OpError, messageOf } from "../store/engine/op-error";
import { DETAILS_PROPERTY, bodyFacet, notePropertyText } from "../notes/note-properties";
import { amountMessage, amountToCents, isAmountText, isCurrency, splitAmountToCents } from "./amounts";
import type { Currency } from "./amounts";
import { isValidDay } from "../dates/days";
import { isPlainObject } from "../store/records/plain-object";

export const ENTRY_TYPES = ["Expense", "Income", "Budget"] as const;
export type EntryType = (typeof ENTRY_TYPES)[number];

export interface MoneyDetails {
  entryType: EntryType;
  date: string;
  amount: string;
  currency: Currency;
  category: string;
  account: string;
  payee: string;
  tags: string;
  splits?: string;
}

export interface Split {
  amount: string;
  category: string;
}

/** The eight field keys in their usual order, with the labels used in messages. */
export const DETAIL_FIELDS = [
  ["entryType", "Entry type"],
  ["date", "Date"],
  ["amount", "Amount"],
  ["currency", "Currency"],
  ["category", "Category"],
  ["account", "Account"],
  ["payee", "Payee"],
  ["tags", "Tags"],
] as const;

const DETAIL_KEYS = new Set<string>([...DETAIL_FIELDS.map(([key]) => key), "splits"]);

export const MAX_DETAIL_LENGTH = 300;
export const MAX_SPLITS_LENGTH = 6000;
export const MAX_SPLIT_CATEGORY_LENGTH = 200;

export function isEntryType(value: unknown): value is EntryType {
  return value === "Expense" || value === "Income" || value === "Budget";
}

function fail(message: string, field?: string): never {
  throw new OpError("invalid", message, field === undefined ? {} : { field });
}

/** Runs a check that throws a plain message and re-raises it as an `invalid` error on a field. */
function onField<T>(field: string, run: () => T): T {
  try {
    return run();
  } catch (error) {
    if (error instanceof OpError) throw error;
    return fail(messageOf(error), field);
  }
}

// Details this module checked, frozen: checking them again hands them back, so a save that
// passes the editor's checked details through the operation and its sub-operation checks them
// once. Their stored text is kept beside them, and the checked details of the texts written
// last, so the vault check before the write parses none of the text it was just given.
const checkedObjects = new WeakSet<object>();
const textOfChecked = new WeakMap<object, string>();
const recentTexts = new Map<string, Readonly<MoneyDetails>>();
const RECENT_TEXTS = 64;

function sealChecked(details: MoneyDetails): Readonly<MoneyDetails> {
  Object.freeze(details);
  checkedObjects.add(details);
  return details;
}

/**
 * Checks a money details object and returns it normalised (keys in their usual order and
 * `tags` present, empty when it was absent) and frozen.
 */
export function validateMoneyDetails(value: unknown): Readonly<MoneyDetails> {
  if (typeof value === "object" && value !== null && checkedObjects.has(value)) {
    return value as Readonly<MoneyDetails>;
  }
  return sealChecked(checkedDetails(value, false));
}

/** The stored text (JSON) of details, checked first. */
export function detailsText(value: unknown): string {
  const details = validateMoneyDetails(value);
  let text = textOfChecked.get(details);
  if (text === undefined) {
    text = JSON.stringify(details);
    textOfChecked.set(details, text);
  }
  recentTexts.delete(text);
  recentTexts.set(text, details);
  if (recentTexts.size > RECENT_TEXTS) recentTexts.delete(recentTexts.keys().next().value!);
  return text;
}

/** The keys of details already in their usual order, without and with splits. */
const USUAL_KEYS = DETAIL_FIELDS.map(([key]) => key) as readonly string[];

function inUsualOrder(keys: readonly string[]): boolean {
  if (
    keys.length !== USUAL_KEYS.length &&
    !(keys.length === USUAL_KEYS.length + 1 && keys[USUAL_KEYS.length] === "splits")
  ) {
    return false;
  }
  for (let i = 0; i < USUAL_KEYS.length; i++) if (keys[i] !== USUAL_KEYS[i]) return false;
  return true;
}

/**
 * `validateMoneyDetails`; with `reuse`, an object whose keys are already in their usual
 * order is returned itself instead of a copy (only for objects nobody else holds, such as
 * a fresh JSON.parse result: every record's details are parsed on opening a vault).
 */
function checkedDetails(value: unknown, reuse: boolean): MoneyDetails {
  if (!isPlainObject(value)) fail("Invalid record details");
  const keys = Object.keys(value);
  for (const key of keys) {
    if (!DETAIL_KEYS.has(key)) fail("Unknown record detail");
  }
  for (const [key, label] of DETAIL_FIELDS) {
    if (key === "tags" && !("tags" in value)) continue;
    const field = value[key];
    if (typeof field !== "string" || field.length > MAX_DETAIL_LENGTH) {
      fail(`${label} must be at most 300 characters`, key);
    }
    if (key === "entryType" && !isEntryType(field)) fail("Choose a valid entry type", key);
    if (key === "currency" && !isCurrency(field)) fail("Choose a valid currency", key);
    if (key === "date" && field !== "" && !isValidDay(field)) fail("Enter a valid date", key);
  }
  // The currency was checked above, so the amount reads in its digits.
  const currency = value["currency"] as Currency;
  if (!isAmountText(value["amount"], currency)) fail(amountMessage(currency), "amount");
  const entryType = value["entryType"] as EntryType;
  const amount = value["amount"] as string;
  if ("splits" in value) {
    if (entryType === "Budget") fail("Budget entries cannot have category splits", "splits");
    parseSplits(value["splits"], amount, currency);
  }
  const date = value["date"] as string;
  const category = value["category"] as string;
  if (date === "" || category.trim() === "")
    fail("Add a date and category", date === "" ? "date" : "category");
  if (reuse && inUsualOrder(keys)) return value as unknown as MoneyDetails;
  const details: MoneyDetails = {
    entryType,
    date,
    amount,
    currency,
    category,
    account: value["account"] as string,
    payee: value["payee"] as string,
    tags: "tags" in value ? (value["tags"] as string) : "",
  };
  if ("splits" in value) details.splits = value["splits"] as string;
  return details;
}

/** Parses a category splits text and checks it against the transaction amount. */
export function parseSplits(text: unknown, amount: string, currency?: string): Split[] {
  if (typeof text !== "string" || text.length > MAX_SPLITS_LENGTH) {
    fail("Split data exceeds the supported limit", "splits");
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    fail(messageOf(error), "splits");
  }
  if (!Array.isArray(parsed) || parsed.length < 2 || parsed.length > 20) {
    fail("Use 2\u201320 category splits", "splits");
  }
  const splits: Split[] = [];
  let sum = 0;
  for (const item of parsed as unknown[]) {
    const element = (isPlainObject(item) ? item : {}) as Record<string, unknown>;
    const shaped =
      isPlainObject(item) &&
      Object.keys(element).length === 2 &&
      "amount" in element &&
      "category" in element &&
      typeof element["category"] === "string" &&
      element["category"].trim() !== "" &&
      element["category"].length <= MAX_SPLIT_CATEGORY_LENGTH;
    if (!shaped) fail("Every split needs a category and a positive amount", "splits");
    const cents = onField("splits", () => splitAmountToCents(element["amount"], currency));
    if (cents <= 0) fail("Every split needs a category and a positive amount", "splits");
    sum += cents;
    splits.push({ amount: element["amount"] as string, category: element["category"] as string });
  }
  if (sum !== amountToCents(amount, currency))
    fail("Split amounts must equal the transaction amount exactly", "splits");
  return splits;
}

/** The details a note without stored details shows: a zero "Other" expense on the given day. */
export function defaultMoneyDetails(day: string): MoneyDetails {
  return {
    entryType: "Expense",
    date: day,
    amount: "0.00",
    currency: "EUR",
    category: "Other",
    account: "",
    payee: "",
    tags: "",
  };
}

/** A fresh form draft: dated today inside the viewed month, else on its first day. */
export function newEntryDraft(month: string, currency: Currency, today: string): MoneyDetails {
  const date = today.startsWith(`${month}-`) ? today.slice(0, 10) : `${month}-01`;
  return { ...defaultMoneyDetails(date), currency, amount: "" };
}

/** Stored details text to validated details; text that is not JSON is not a details object. */
export function parseMoneyDetailsText(text: string): Readonly<MoneyDetails> {
  const known = recentTexts.get(text);
  if (known) return known;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    fail("Invalid record details");
  }
  return sealChecked(checkedDetails(value, true));
}

interface DetailsSource {
  readonly id?: unknown;
  readonly created?: unknown;
  readonly [key: string]: unknown;
}

// Records are immutable and shared between states, so parsed details can be kept
// per record object and reused until the record itself is replaced.
const detailsCache = new WeakMap<object, Readonly<MoneyDetails>>();

/**
 * The record's money details: the stored property parsed and validated, or the
 * defaults dated on the record's creation day when it has none.
 */
export function readMoneyDetails(record: DetailsSource): Readonly<MoneyDetails> {
  const cached = detailsCache.get(record);
  if (cached) return cached;
  const text = bodyFacet(record) ? notePropertyText(record, DETAILS_PROPERTY) : null;
  const details =
    text !== null && text !== ""
      ? parseMoneyDetailsText(text)
      : defaultMoneyDetails(typeof record.created === "string" ? record.created.slice(0, 10) : "");
  const frozen = Object.freeze(details);
  detailsCache.set(record, frozen);
  return frozen;
}

/**
 * Splits a tags text on commas: trimmed, leading "#" removed, empties dropped,
 * repeats (compared lower-cased) dropped with the first written form kept.
 */
export function parseTags(text: string): string[] {
  const seen = new Set<string>();
  const tags: string[] = [];
  for (const piece of text.split(",")) {
    const tag = piece.trim().replace(/^#+/, "").trim();
    if (tag === "") continue;
    const key = tag.toLowerCase();
    if (seen.has(key)) continue;
    seen.add(key);
    tags.push(tag);
  }
  return tags;
}

/** Tags as they are saved: the parsed tags joined by ", ". */
export function normalizeTags(text: string): string {
  return parseTags(text).join(", ");
}

function collapseSpaces(text: string): string {
  return text.trim().replace(/\s+/g, " ");
}

/** A transaction's title (its description) and memo limits, in characters. */
export const MAX_TITLE_CHARS = 200;
export const MAX_MEMO_CHARS = 400_000;

/** The title made from the details when the description was left empty. */
export function titleFromDetails(details: Pick<MoneyDetails, "entryType" | "category" | "payee">): string {
  const base =
    details.entryType === "Budget"
      ? `${details.category} budget`
      : details.payee.trim() !== ""
        ? details.payee
        : details.category;
  return collapseSpaces(base).slice(0, MAX_TITLE_CHARS);
}

/**
 * What every form applies before it validates and saves: trimmed fields, the
 * amount's first comma as a point, normalised tags, and the title to save.
 */
export function normalizeEntry<T extends MoneyDetails>(
  draft: T,
  description: string,
): { details: T; title: string } {
  const details: T = {
    ...draft,
    amount: draft.amount.trim().replace(",", "."),
    category: draft.category.trim(),
    account: draft.account.trim(),
    payee: draft.payee.trim(),
    tags: normalizeTags(draft.tags ?? ""),
  };
  const typed = collapseSpaces(description);
  return { details, title: typed !== "" ? typed : titleFromDetails(details) };
}
