// Statement review marks: a note property stamping a transaction as matched to a
// statement line, with a fingerprint that goes stale when the transaction is edited.

import { contentHash } from "../store/records/content-hash";
import type { VaultRecord } from "../store/types";
import { CLEARED_PROPERTY, bodyFacet, noteProperty, recordTitle } from "../notes/note-properties";
import { isValidDay } from "../dates/days";
import { readMoneyDetails } from "./money-details";

export const CLEARED_PROPERTY_NAME = "Statement reviewed";
export const INVALID_MARK = "Invalid statement review mark";
export const MAX_STATEMENT_REFERENCE = 100;

const SOURCE_RE = /^(?:[0-9a-f]{40}|[0-9a-f]{64})$/;

export interface ReviewMark {
  statement: string;
  date: string;
  source: string;
}

/** Fingerprint of what a review looked at: title, money details and memo. */
export function reviewFingerprint(record: VaultRecord, memo: string): string {
  return contentHash(JSON.stringify([recordTitle(record), readMoneyDetails(record), memo]));
}

/** The stored mark, checked; null when the record is not a note or has no mark. */
export function storedReviewMark(record: VaultRecord): ReviewMark | null {
  if (!bodyFacet(record)) return null;
  const prop = noteProperty(record, CLEARED_PROPERTY);
  if (!prop) return null;
  if (prop.type !== "text" || typeof prop.value !== "string") throw new Error(INVALID_MARK);
  let value: unknown;
  try {
    value = JSON.parse(prop.value);
  } catch {
    throw new Error(INVALID_MARK);
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) throw new Error(INVALID_MARK);
  const mark = value as Record<string, unknown>;
  if (Object.keys(mark).sort().join(",") !== "date,source,statement") throw new Error(INVALID_MARK);
  const { statement, date, source } = mark;
  if (
    typeof statement !== "string" ||
    statement.trim() === "" ||
    statement.length > MAX_STATEMENT_REFERENCE ||
    !isValidDay(date) ||
    typeof source !== "string" ||
    !SOURCE_RE.test(source)
  ) {
    throw new Error(INVALID_MARK);
  }
  return { statement, date, source };
}

/** The mark with whether the transaction still matches the reviewed version. */
export function readReviewMark(
  record: VaultRecord,
  memo: string,
): (ReviewMark & { current: boolean }) | null {
  const mark = storedReviewMark(record);
  if (!mark) return null;
  return { ...mark, current: reviewFingerprint(record, memo) === mark.source };
}

/** Load check of a record's mark (the vault check has no memo at hand, and needs none). */
export function checkReviewMark(record: VaultRecord): void {
  storedReviewMark(record);
}

/** The property the statement-clear operation writes. */
export function reviewMarkProperty(statement: string, date: string, source: string) {
  return {
    id: CLEARED_PROPERTY,
    name: CLEARED_PROPERTY_NAME,
    type: "text" as const,
    value: JSON.stringify({ statement: statement.trim(), date, source }),
  };
}

export const MARK_STATUS_CURRENT = "Matches reviewed version";
export const MARK_STATUS_STALE = "Changed since review — compare again";

export interface MarkedRow<R> {
  row: R;
  mark: ReviewMark & { current: boolean };
}

/** Up to `limit` transactions that carry a mark, with each mark's reference, day and state. */
export function markedTransactions<R extends { record: VaultRecord; memo: string }>(
  rows: readonly R[],
  limit = 100,
): MarkedRow<R>[] {
  const out: MarkedRow<R>[] = [];
  for (const row of rows) {
    if (out.length >= limit) break;
    const mark = readReviewMark(row.record, row.memo);
    if (mark) out.push({ row, mark });
  }
  return out;
}

export interface ReviewSnapshot {
  /** JSON text of the record as the review saw it. */
  expected: string;
  fingerprint: string;
}

/** What the statement review records for every transaction at the moment it is built. */
export function snapshotTransactions(
  rows: readonly { record: VaultRecord; memo: string }[],
): Map<string, ReviewSnapshot> {
  const snapshot = new Map<string, ReviewSnapshot>();
  for (const { record, memo } of rows) {
    snapshot.set(record.id, {
      expected: JSON.stringify(record),
      fingerprint: reviewFingerprint(record, memo),
    });
  }
  return snapshot;
}

/**
 * The rows argument of the statement-clear operation for the chosen candidate of
 * each line (line number → transaction id). One transaction chosen twice is refused.
 */
export function clearRows(
  choices: ReadonlyMap<number, string>,
  snapshot: ReadonlyMap<string, ReviewSnapshot>,
): { id: string; expected: string; fingerprint: string }[] {
  const seen = new Set<string>();
  const rows: { id: string; expected: string; fingerprint: string }[] = [];
  for (const id of choices.values()) {
    if (seen.has(id)) throw new Error("A transaction cannot match more than one statement line");
    seen.add(id);
    const snap = snapshot.get(id);
    if (!snap) throw new Error("A reviewed transaction changed. Reload the statement review.");
    rows.push({ id, ...snap });
  }
  return rows;
}

/** The statement-clear operation's argument check. */
export function checkClearArguments(statement: unknown, date: unknown, rows: unknown): void {
  const ok =
    typeof statement === "string" &&
    statement.trim() !== "" &&
    statement.trim().length <= MAX_STATEMENT_REFERENCE &&
    isValidDay(date) &&
    Array.isArray(rows) &&
    rows.length >= 1 &&
    rows.length <= 500 &&
    rows.every(
      (r) => typeof r === "object" && r !== null && typeof (r as { id?: unknown }).id === "string",
    ) &&
    new Set(rows.map((r) => (r as { id: string }).id)).size === rows.length;
  if (!ok) throw new Error("Review 1–500 unique transactions and a statement reference/date");
}
