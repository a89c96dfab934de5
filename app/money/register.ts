// An account's register: every transaction, transfer and adjustment that moves the
// account's balance, with the running balance after each one (from the opening balance,
// in exact minor units) and whether the person ticked it as cleared against a statement.
//
//   const reg = accountRegister(account, ownRows, finance);   // newest first
//   reg.entries[0].balance === reg.balance;                    // the balance after everything
import { REGISTER_CLEARED_PROPERTY, notePropertyText, recordTitle } from "../notes/note-properties";
import type { VaultRecord } from "../store/types";
import { BALANCE_RANGE_MESSAGE, addCents, amountToCents, balanceToCents } from "./amounts";
import type { AccountRow, FinanceRow } from "./accounts";
import { nameKey } from "./categories";
import { queryMatcher } from "./figures";
import { parseTags } from "./money-details";
import { allocationsOf, type TransactionRow } from "./transactions";

export type RegisterKind = "transaction" | "transfer" | "adjustment";

export interface RegisterEntry {
  readonly record: VaultRecord;
  readonly kind: RegisterKind;
  readonly date: string;
  /** The transaction row, for a transaction. */
  readonly row: TransactionRow | null;
  /** For a transfer: the other account's record id. */
  readonly other: string | null;
  /** What the entry does to the balance, signed. */
  readonly amount: number;
  /** The balance after this entry and every earlier one. */
  readonly balance: number;
  /** Ticked against a statement; an adjustment came from one and always is. */
  readonly cleared: boolean;
}

export interface AccountRegister {
  /** Newest first. */
  readonly entries: readonly RegisterEntry[];
  readonly opening: number;
  /** The balance after every entry. */
  readonly balance: number;
  /** The opening balance and every cleared entry. */
  readonly cleared: number;
}

/** The account ids a record is ticked cleared on (its mark holds a JSON list of them). */
export function clearedOn(record: VaultRecord): readonly string[] {
  const text = notePropertyText(record, REGISTER_CLEARED_PROPERTY);
  if (text === null) return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
  } catch {
    return [];
  }
}

const KIND_ORDER: Readonly<Record<RegisterKind, number>> = { transaction: 0, transfer: 1, adjustment: 2 };

/**
 * Oldest first: by day; within a day transactions, then transfers, then adjustments (a
 * checkpoint's adjustment settles the day it was taken), then by creation.
 */
function byOldest(a: Draft, b: Draft): number {
  if (a.date !== b.date) return a.date < b.date ? -1 : 1;
  if (a.kind !== b.kind) return KIND_ORDER[a.kind] - KIND_ORDER[b.kind];
  const ca = a.record.created;
  const cb = b.record.created;
  if (ca !== cb) return ca < cb ? -1 : 1;
  return a.record.id < b.record.id ? -1 : a.record.id > b.record.id ? 1 : 0;
}

type Draft = Omit<RegisterEntry, "balance">;

/**
 * The register of an account over its own transaction rows (`ownRows`) and the finance
 * rows. Entries dated before the opening day count in no balance and are left out, as
 * the account's balance leaves them out.
 */
export function accountRegister(
  account: AccountRow,
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
): AccountRegister {
  const { currency, date: openingDay } = account.data;
  const id = account.record.id;
  const key = nameKey(account.data.name);
  const drafts: Draft[] = [];
  for (const row of rows) {
    const d = row.details;
    if (d.entryType === "Budget" || d.currency !== currency || nameKey(d.account) !== key) continue;
    if (d.date < openingDay) continue;
    const cents = amountToCents(d.amount, currency);
    drafts.push({
      record: row.record,
      kind: "transaction",
      date: d.date,
      row,
      other: null,
      amount: d.entryType === "Income" ? cents : -cents,
      cleared: clearedOn(row.record).includes(id),
    });
  }
  for (const { record, data } of finance) {
    if (data.kind === "transfer" && (data.from === id || data.to === id) && data.date >= openingDay) {
      // A transfer from an account to itself is refused when saved; count each side anyway.
      let amount = 0;
      if (data.to === id) amount += amountToCents(data.received, currency);
      if (data.from === id) amount -= amountToCents(data.sent, currency);
      drafts.push({
        record,
        kind: "transfer",
        date: data.date,
        row: null,
        other: data.from === id ? data.to : data.from,
        amount,
        cleared: clearedOn(record).includes(id),
      });
    } else if (
      data.kind === "reconciliation" &&
      data.account === id &&
      data.date >= openingDay &&
      // A checkpoint whose statement matched moved nothing: no row.
      balanceToCents(data.adjustment, currency) !== 0
    ) {
      drafts.push({
        record,
        kind: "adjustment",
        date: data.date,
        row: null,
        other: null,
        amount: balanceToCents(data.adjustment, currency),
        cleared: true,
      });
    }
  }
  drafts.sort(byOldest);
  const opening = balanceToCents(account.data.opening, currency);
  let balance = opening;
  let cleared = opening;
  const entries: RegisterEntry[] = new Array<RegisterEntry>(drafts.length);
  for (let i = 0; i < drafts.length; i++) {
    const draft = drafts[i]!;
    balance = addCents(balance, draft.amount, BALANCE_RANGE_MESSAGE);
    if (draft.cleared) cleared = addCents(cleared, draft.amount, BALANCE_RANGE_MESSAGE);
    entries[drafts.length - 1 - i] = { ...draft, balance };
  }
  return { entries, opening, balance, cleared };
}

export type ClearedFilter = "" | "cleared" | "uncleared";

export interface RegisterFilter {
  readonly query: string;
  /** Category key (trimmed, lower-cased), or empty for all. */
  readonly category: string;
  /** Tag, lower-cased, or empty for all. */
  readonly tag: string;
  readonly cleared: ClearedFilter;
}

export const NO_REGISTER_FILTER: RegisterFilter = { query: "", category: "", tag: "", cleared: "" };

/**
 * The entries a filter keeps, in their order. Transfers and adjustments have no category
 * or tag, so a category or tag filter leaves them out; the search reads a transfer's and
 * an adjustment's title.
 */
export function filterRegister(
  entries: readonly RegisterEntry[],
  filter: RegisterFilter,
): readonly RegisterEntry[] {
  const { category, tag, cleared } = filter;
  const query = filter.query.trim();
  if (query === "" && category === "" && tag === "" && cleared === "") return entries;
  const matches = queryMatcher(query);
  const lowered = query.toLocaleLowerCase();
  return entries.filter((entry) => {
    if (cleared !== "" && entry.cleared !== (cleared === "cleared")) return false;
    const row = entry.row;
    if (!row) {
      if (category !== "" || tag !== "" || lowered.startsWith("#")) return false;
      return lowered === "" || recordTitle(entry.record).toLocaleLowerCase().includes(lowered);
    }
    if (category && !allocationsOf(row.details).some((a) => nameKey(a.category) === category)) return false;
    if (tag && !parseTags(row.details.tags).some((t) => t.toLowerCase() === tag)) return false;
    return matches(row);
  });
}

/** The difference a statement leaves against the cleared balance: statement − cleared. */
export function clearedDifference(statement: number, cleared: number): number {
  return addCents(statement, -cleared, BALANCE_RANGE_MESSAGE);
}

/**
 * The uncleared entries dated on or before a statement day. A checkpoint counts every
 * entry through its day, so the cleared marks can settle a statement only without them.
 */
export function unclearedThrough(entries: readonly RegisterEntry[], day: string): number {
  let n = 0;
  for (const entry of entries) if (!entry.cleared && entry.date <= day) n++;
  return n;
}

/** The opening balance and the cleared entries dated through a day. */
export function clearedThrough(register: AccountRegister, day: string): number {
  let total = register.opening;
  for (const entry of register.entries) {
    if (entry.cleared && entry.date <= day) total = addCents(total, entry.amount, BALANCE_RANGE_MESSAGE);
  }
  return total;
}
