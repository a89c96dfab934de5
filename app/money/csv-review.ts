// The review of a parsed statement: one row per data line with its entry or
// error, duplicate flag, match hash and category suggestion. Nothing here writes.

import type { CsvColumnMap, CsvImportSettings } from "./csv-columns";
import { categoryRuleMatcher, appendTagText, type RuleSource } from "./category-rules";
import { csvRowToEntry, duplicateKey, duplicateMatchHash, noMatchHash, type ImportEntry, type LedgerRow } from "./csv-import";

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
}

export const MAX_IMPORT_ROWS = 500;

const lastUsedCache = new WeakMap<readonly LedgerRow[], Map<string, { category: string; rank: LedgerRow }>>();

// Newest update first, then newest date, then smallest id: the row whose category a payee last used.
function newer(a: LedgerRow, b: LedgerRow): boolean {
  if (a.record.updated !== b.record.updated) return a.record.updated > b.record.updated;
  if (a.details.date !== b.details.date) return a.details.date > b.details.date;
  return a.record.id < b.record.id;
}

const lastUsedKey = (payee: string, entryType: string, currency: string): string =>
  JSON.stringify([payee.trim().toLowerCase(), entryType, currency]);

// Per stored details object (they never change): its last-used key, or null when it cannot serve.
const payeeKeyCache = new WeakMap<object, string | null>();

function payeeKeyOf(d: LedgerRow["details"]): string | null {
  const cached = payeeKeyCache.get(d);
  if (cached !== undefined) return cached;
  const key = d.payee.trim() === "" || d.category.trim().toLowerCase() === "other" ? null : lastUsedKey(d.payee, d.entryType, d.currency);
  if (Object.isFrozen(d)) payeeKeyCache.set(d, key);
  return key;
}

/** The payee's last-used category for a direction and currency, indexed once per row list. */
export function lastUsedCategoryOf(rows: readonly LedgerRow[], payee: string, entryType: string, currency: string): string | null {
  if (payee.trim() === "" || (entryType !== "Expense" && entryType !== "Income")) return null;
  let index = lastUsedCache.get(rows);
  if (!index) {
    index = new Map();
    for (const row of rows) {
      const key = payeeKeyOf(row.details);
      if (key === null) continue;
      const best = index.get(key);
      if (!best || newer(row, best.rank)) index.set(key, { category: row.details.category.trim(), rank: row });
    }
    lastUsedCache.set(rows, index);
  }
  return index.get(lastUsedKey(payee, entryType, currency))?.category ?? null;
}

export interface ReviewInput {
  /** Parsed CSV rows, the header first. */
  rows: readonly (readonly string[])[];
  map: CsvColumnMap;
  settings: CsvImportSettings;
  /** Transaction rows of all folders. */
  ledger: readonly LedgerRow[];
  finance: readonly RuleSource[];
  folder?: string | null;
  newId: () => string;
}

/** Builds the review: every data row converted, checked for duplicates and given its suggestion. */
export function buildReview(input: ReviewInput): ReviewRow[] {
  const matchRule = categoryRuleMatcher(input.finance);
  const seen = new Set<string>();
  const out: ReviewRow[] = [];
  for (let i = 1; i < input.rows.length; i++) {
    const line = i + 1;
    let entry: ImportEntry;
    try {
      entry = csvRowToEntry(input.rows[i] as readonly string[], input.map, input.settings, {
        newId: input.newId,
        folder: input.folder ?? null,
      });
    } catch (error) {
      out.push({ line, error: error instanceof Error ? error.message : String(error), duplicate: false, selected: false });
      continue;
    }
    const key = duplicateKey(entry.title, entry.details);
    const matches = duplicateMatchHash(input.ledger, entry);
    const duplicate = seen.has(key) || matches !== noMatchHash;
    seen.add(key);
    const row: ReviewRow = { line, entry, duplicate, selected: !duplicate, matches };
    const rule = matchRule(entry.details);
    if (rule) {
      row.suggestion = rule.category;
      row.suggestedTags = rule.tags;
    } else if (entry.details.category.trim().toLowerCase() === "other") {
      const last = lastUsedCategoryOf(input.ledger, entry.details.payee, entry.details.entryType, entry.details.currency);
      if (last !== null) row.suggestion = last;
    }
    out.push(row);
  }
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
