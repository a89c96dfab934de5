// The review of a parsed statement: one row per data line with its entry or
// error, duplicate flag, match hash and category suggestion. Nothing here writes.

import type { CsvColumnMap, CsvImportSettings } from "./csv-columns";
import { categoryRuleMatcher, appendTagText, type RuleSource } from "../category-rules";
import {
  csvRowToEntry,
  duplicateKey,
  matchHashOf,
  rowDuplicateKey,
  noMatchHash,
  storedBankId,
  type ImportEntry,
} from "./csv-import";
import { nameKey } from "../categories";
import { lastUsedKey, payeeKey, usedMoreRecently, type TransactionRow } from "../transactions";
import { messageOf } from "../../store/engine/op-error";
import { isKnownCurrency } from "../currencies";

export interface ReviewRow {
  /** Line number in the file; the header is line 1. */
  line: number;
  entry?: ImportEntry;
  error?: string;
  duplicate: boolean;
  selected: boolean;
  /** The duplicate match hash the row had when the review was built. */
  matches?: string;
  suggestion?: string;
  suggestedTags?: string;
  /** The currency a refused row is in, when it is one the person could add to their list. */
  foreign?: string;
}

export const MAX_IMPORT_ROWS = 500;

export interface ReviewInput {
  /** Parsed CSV rows, the header first. */
  rows: readonly (readonly string[])[];
  /** The file line on which each row starts (`readCsvTable`), so a row after a multi-line memo is named right. */
  lines: readonly number[];
  map: CsvColumnMap;
  settings: CsvImportSettings;
  /** Transaction rows of all folders. */
  ledger: readonly TransactionRow[];
  finance: readonly RuleSource[];
  folder?: string | null;
  newId: () => string;
  /** Converts a data row instead of `csvRowToEntry` (bank-format options); `index` counts from 1 like `rows`. */
  convert?: (cells: readonly string[], index: number) => ImportEntry;
}

/** A review built a slice at a time, so a long file against a large ledger never holds the page. */
export interface ReviewBuild {
  /** Works while `more()` says so (always at least one piece); the rows once the review is done, else null. */
  step: (more: () => boolean) => ReviewRow[] | null;
}

// Pieces of work between two asks of `more()`: rows converted, entries keyed, ledger rows scanned.
const ROWS_PER_CHECK = 16;
const ENTRIES_PER_CHECK = 64;
const LEDGER_PER_CHECK = 256;

interface LedgerScan {
  keys: string[];
  payees: (string | null)[];
  ids: Map<string, string[]>;
  lastUsed: Map<string, TransactionRow | null>;
  days: Set<string>;
  payeeNames: Set<string>;
  /** Stored transactions by the bank id they were imported with, for the entries that carry one. */
  banked: Map<string, string[]>;
}

/** Builds the review: every data row converted, checked for duplicates and given its suggestion. */
export function buildReview(input: ReviewInput): ReviewRow[] {
  return startReview(input).step(() => true) as ReviewRow[];
}

/** The review of `buildReview`, built by repeated `step` calls; the ledger is read as it was passed. */
export function startReview(input: ReviewInput): ReviewBuild {
  const out: ReviewRow[] = [];
  const valid: ReviewRow[] = [];
  let next = 1;
  let matchRule: ReturnType<typeof categoryRuleMatcher> | null = null;
  const scan: LedgerScan = {
    keys: [],
    payees: [],
    ids: new Map(),
    lastUsed: new Map(),
    days: new Set(),
    payeeNames: new Set(),
    banked: new Map(),
  };
  let keyed = 0;
  let scanned = 0;
  let result: ReviewRow[] | null = null;

  const convertRow = (i: number) => {
    const line = input.lines[i] ?? i + 1;
    try {
      const cells = input.rows[i] as readonly string[];
      const entry = input.convert
        ? input.convert(cells, i)
        : csvRowToEntry(cells, input.map, input.settings, {
            newId: input.newId,
            folder: input.folder ?? null,
          });
      const row: ReviewRow = { line, entry, duplicate: false, selected: false };
      out.push(row);
      valid.push(row);
    } catch (error) {
      const code = (error as { code?: unknown } | null)?.code;
      out.push({
        line,
        error: messageOf(error),
        duplicate: false,
        selected: false,
        ...(error instanceof Error && typeof code === "string" && isKnownCurrency(code)
          ? { foreign: code }
          : {}),
      });
    }
  };

  const step = (more: () => boolean): ReviewRow[] | null => {
    if (result) return result;
    let done = 0;
    while (next < input.rows.length) {
      convertRow(next++);
      if (++done % ROWS_PER_CHECK === 0 && !more()) return null;
    }
    matchRule ??= categoryRuleMatcher(input.finance);
    while (keyed < valid.length) {
      keyEntry(scan, valid[keyed++] as ReviewRow, matchRule);
      if (++done % ENTRIES_PER_CHECK === 0 && !more()) return null;
    }
    const ledger = input.ledger;
    while (scanned < ledger.length) {
      scanLedgerRow(scan, ledger[scanned++] as TransactionRow);
      if (++done % LEDGER_PER_CHECK === 0 && !more()) return null;
    }
    result = finishReview(valid, scan, out);
    return result;
  };
  return { step };
}

// An entry's duplicate key and, without a rule's suggestion, the last-used payee it asks
// about; the ledger is then read once for all entries.
function keyEntry(scan: LedgerScan, row: ReviewRow, matchRule: ReturnType<typeof categoryRuleMatcher>): void {
  const entry = row.entry as ImportEntry;
  const d = entry.details;
  // An entry with the bank's own id is a duplicate of exactly the transactions imported with it.
  const key = entry.bankId ? `bank:${entry.bankId}` : duplicateKey(entry.title, d);
  scan.keys.push(key);
  if (entry.bankId) scan.banked.set(entry.bankId, []);
  else {
    scan.ids.set(key, []);
    scan.days.add(d.date);
  }
  const rule = matchRule(d);
  let payee: string | null = null;
  if (rule) {
    row.suggestion = rule.category;
    row.suggestedTags = rule.tags;
  } else if (d.category.trim().toLowerCase() === "other" && d.payee.trim() !== "") {
    payee = payeeKey(d.payee, d.entryType, d.currency);
    scan.lastUsed.set(payee, null);
    // Cheap test first when scanning: only a payee asked about can name a last-used category.
    scan.payeeNames.add(nameKey(d.payee));
  }
  scan.payees.push(payee);
}

// A stored row can share a duplicate key only on the same day, and name a last-used
// category only for a payee asked about; most rows are neither, and skipping them spares
// building their keys.
function scanLedgerRow(scan: LedgerScan, row: TransactionRow): void {
  const d = row.details;
  if (scan.banked.size > 0) {
    const bankId = storedBankId(row);
    if (bankId !== null) scan.banked.get(bankId)?.push(row.record.id);
  }
  if (scan.days.has(d.date)) scan.ids.get(rowDuplicateKey(row))?.push(row.record.id);
  if (scan.payeeNames.size === 0 || !scan.payeeNames.has(nameKey(d.payee))) return;
  const payee = lastUsedKey(d);
  if (payee !== null && scan.lastUsed.has(payee)) {
    const best = scan.lastUsed.get(payee);
    if (!best || usedMoreRecently(row, best)) scan.lastUsed.set(payee, row);
  }
}

function finishReview(valid: readonly ReviewRow[], scan: LedgerScan, out: ReviewRow[]): ReviewRow[] {
  const seen = new Set<string>();
  valid.forEach((row, i) => {
    const key = scan.keys[i] as string;
    const bankId = row.entry?.bankId;
    const found = (bankId ? scan.banked.get(bankId) : scan.ids.get(key)) as string[];
    const matches = matchHashOf(found);
    row.matches = matches;
    row.duplicate = seen.has(key) || matches !== noMatchHash;
    row.selected = !row.duplicate;
    seen.add(key);
    const payee = scan.payees[i];
    const last = payee ? scan.lastUsed.get(payee) : null;
    if (last) row.suggestion = last.details.category.trim();
  });
  return out;
}

/** The row after pressing "Use {category}": category set, suggested tags appended, suggestion gone. */
export function applyReviewSuggestion(row: ReviewRow): ReviewRow {
  if (!row.entry || row.suggestion === undefined) return row;
  const details = {
    ...row.entry.details,
    category: row.suggestion,
    tags: appendTagText(row.entry.details.tags, row.suggestedTags ?? ""),
  };
  const { suggestion: _s, suggestedTags: _t, ...rest } = row;
  return { ...rest, entry: { ...row.entry, details } };
}

/** Selects or unselects a row; rows with errors stay unselected. */
export function setRowSelected(row: ReviewRow, selected: boolean): ReviewRow {
  return { ...row, selected: row.entry !== undefined && selected };
}

export interface ReviewSummary {
  selected: number;
  duplicates: number;
  invalid: number;
}

export function reviewSummary(rows: readonly ReviewRow[]): ReviewSummary {
  let selected = 0;
  let duplicates = 0;
  let invalid = 0;
  for (const row of rows) {
    if (!row.entry) invalid++;
    else {
      if (row.selected) selected++;
      if (row.duplicate) duplicates++;
    }
  }
  return { selected, duplicates, invalid };
}

/** Arguments of the import operation: the selected entries in review order with their match hashes. */
export function importArguments(rows: readonly ReviewRow[]): { entries: ImportEntry[]; matches: string[] } {
  const chosen = rows.filter((row) => row.entry && row.selected);
  if (chosen.length > MAX_IMPORT_ROWS) throw new Error("Import at most 500 selected rows at a time");
  return {
    entries: chosen.map((row) => row.entry as ImportEntry),
    matches: chosen.map((row) => row.matches ?? noMatchHash),
  };
}

/**
 * Where the imported rows show on the money page: the currency most of them are in, and
 * the latest month holding rows in it, so that nothing seems to vanish after an import.
 */
export interface ImportedPlace {
  month: string;
  currency: string;
}

export function importedPlace(entries: readonly ImportEntry[]): ImportedPlace | null {
  const counts = new Map<string, number>();
  for (const entry of entries)
    counts.set(entry.details.currency, (counts.get(entry.details.currency) ?? 0) + 1);
  let currency: string | null = null;
  for (const [code, n] of counts)
    if (currency === null || n > (counts.get(currency) as number)) currency = code;
  if (currency === null) return null;
  let month = "";
  for (const entry of entries) {
    const m = entry.details.date.slice(0, 7);
    if (entry.details.currency === currency && m > month) month = m;
  }
  return { month, currency };
}
