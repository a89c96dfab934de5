// The entries a person deleted, newest deletion first, as the "Deleted" view lists them.
import {
  SCHEDULE_PROPERTY,
  DELETED_PROPERTY,
  notePropertyText,
  noteProperty,
  recordTitle,
} from "../../notes/note-properties";
import { financeDataOf } from "../../money/accounts";
import { amountToCents, formatCurrency, signedEntryAmountText } from "../../money/amounts";
import type { AccountData } from "../../money/finance-records";
import { readMoneyDetails } from "../../money/money-details";
import { isDeletedEntry } from "../../money/ops/entries";
import type { VaultRecord } from "../../store/types";
import { shownDay } from "../../money/day-text";

export interface DeletedEntry {
  readonly record: VaultRecord;
  readonly title: string;
  /** "Expense · 2026-10-01 · Groceries", "Recurring plan · …" or "Transfer · 2026-10-01 · Checking → Savings". */
  readonly line: string;
  readonly amount: string;
  /** When it was deleted (the timestamp the mark holds). */
  readonly deleted: string;
}

/** The accounts by record id, for a deleted transfer's line. */
export function accountsById(records: Iterable<VaultRecord>): Map<string, AccountData> {
  const accounts = new Map<string, AccountData>();
  for (const record of records) {
    const data = record.archived ? null : financeDataOf(record);
    if (data?.kind === "account") accounts.set(record.id, data);
  }
  return accounts;
}

function entryOf(record: VaultRecord, accounts: ReadonlyMap<string, AccountData>): DeletedEntry {
  const deleted = notePropertyText(record, DELETED_PROPERTY) ?? "";
  const finance = financeDataOf(record);
  if (finance?.kind === "transfer") {
    const from = accounts.get(finance.from);
    const to = accounts.get(finance.to);
    const names = `${from?.name ?? "Missing account"} \u2192 ${to?.name ?? "Missing account"}`;
    const currency = from?.currency ?? "EUR";
    return {
      record,
      title: recordTitle(record).trim() || "Account transfer",
      line: ["Transfer", shownDay(finance.date), names].join(" · "),
      amount: formatCurrency(amountToCents(finance.sent, currency), currency),
      deleted,
    };
  }
  const d = readMoneyDetails(record);
  const plan = noteProperty(record, SCHEDULE_PROPERTY) !== null;
  const kind = plan ? "Recurring plan" : d.entryType;
  return {
    record,
    title: recordTitle(record).trim() || d.category,
    line: [kind, shownDay(d.date), d.category].join(" · "),
    amount: signedEntryAmountText(d.entryType, amountToCents(d.amount, d.currency), d.currency),
    deleted,
  };
}

export function deletedEntries(
  records: Iterable<VaultRecord>,
  folderId: string | null = null,
  accounts: ReadonlyMap<string, AccountData> = new Map(),
): DeletedEntry[] {
  const entries: DeletedEntry[] = [];
  for (const record of records) {
    if (!isDeletedEntry(record)) continue;
    if (folderId && record.body?.folder !== folderId) continue;
    entries.push(entryOf(record, accounts));
  }
  return entries.sort((a, b) => (a.deleted < b.deleted ? 1 : a.deleted > b.deleted ? -1 : 0));
}
