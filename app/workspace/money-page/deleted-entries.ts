// The entries a person deleted, newest deletion first, as the "Deleted" view lists them.
import {
  SCHEDULE_PROPERTY,
  DELETED_PROPERTY,
  notePropertyText,
  noteProperty,
  recordTitle,
} from "../../notes/note-properties";
import { amountToCents, signedEntryAmountText } from "../../money/amounts";
import { readMoneyDetails } from "../../money/money-details";
import { isDeletedEntry } from "../../money/ops/entries";
import type { VaultRecord } from "../../store/types";

export interface DeletedEntry {
  readonly record: VaultRecord;
  readonly title: string;
  /** "Expense · 2026-10-01 · Groceries", or "Recurring plan · …" for a plan. */
  readonly line: string;
  readonly amount: string;
  /** When it was deleted (the timestamp the mark holds). */
  readonly deleted: string;
}

export function deletedEntries(
  records: Iterable<VaultRecord>,
  folderId: string | null = null,
): DeletedEntry[] {
  const entries: DeletedEntry[] = [];
  for (const record of records) {
    if (!isDeletedEntry(record)) continue;
    if (folderId && record.body?.folder !== folderId) continue;
    const d = readMoneyDetails(record);
    const plan = noteProperty(record, SCHEDULE_PROPERTY) !== null;
    const kind = plan ? "Recurring plan" : d.entryType;
    const title = recordTitle(record).trim() || d.category;
    entries.push({
      record,
      title,
      line: [kind, d.date, d.category].join(" · "),
      amount: signedEntryAmountText(d.entryType, amountToCents(d.amount, d.currency), d.currency),
      deleted: notePropertyText(record, DELETED_PROPERTY) ?? "",
    });
  }
  return entries.sort((a, b) => (a.deleted < b.deleted ? 1 : a.deleted > b.deleted ? -1 : 0));
}
