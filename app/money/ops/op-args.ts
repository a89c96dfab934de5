// The argument of every money operation, by name: what a screen must pass. Each
// operation still checks what it receives (stored calls and tests are untyped).
//
//   dispatch("money.finance.remove", { id, base: rawText });   // compile error if a key is wrong
import type { ImportEntry } from "../csv/csv-import";
import type { FinanceData } from "../finance-records";
import type { MoneyDetails } from "../money-details";
import type { Schedule } from "../schedules";

/** Stored texts the editor started from; `null` when the record had none. */
type Base = string | null;

interface RecordFields {
  id: string;
  title: string;
  /** The memo. */
  body: string;
  details: MoneyDetails;
}

/** The record as the editor opened it: raw details, title and the memo's content hash. */
interface EditBase {
  baseDetails: Base;
  baseTitle: string;
  baseBody: string;
}

export interface MoneyOpArgs {
  "product.record.create": RecordFields & { folder?: string | null };
  "product.record.details": { id: string; base: Base; details: MoneyDetails };
  "product.record.title": { id: string; base: string; title: string };
  "money.transaction.update": RecordFields & EditBase;
  "money.schedule.create": RecordFields & { folder?: string | null; schedule: Schedule };
  "money.schedule.update": RecordFields & EditBase & { base: Base; schedule: Schedule };
  "money.schedule.action": EditBase & {
    id: string;
    base: Base;
    action: "record" | "skip" | "pause" | "resume";
    /** The device's calendar day, for "record". */
    localDay?: string | null;
  };
  "money.finance.save": {
    id: string;
    base: Base;
    data: FinanceData;
    adjust?: boolean;
    localDay?: string | null;
  };
  "money.finance.remove": { id: string; base: string };
  /** Renames an account and every transaction and plan booked on it; `base` is its stored finance text. */
  "money.account.rename": { id: string; base: string; name: string };
  /** Closes an account (`closed` true) or reopens it; `base` is its stored finance text. */
  "money.account.close": { id: string; base: string; closed: boolean };
  /** Ticks entries cleared (or not) in an account's register; one undoable step. */
  "money.entry.cleared": { ids: string[]; account: string; cleared: boolean };
  /** Deletes a transaction or a recurring plan: archived and marked, so it can be restored. */
  "money.entry.delete": { id: string };
  "money.entry.restore": { id: string };
  /** New details for up to 1,000 transactions, each with the details text the view saw; one undo. */
  "money.entries.update": { label: string; rows: { id: string; base: string; details: MoneyDetails }[] };
  /** Deletes up to 1,000 transactions in one step. */
  "money.entries.delete": { ids: string[] };
  /**
   * Sets category budgets to new planned totals. Each cell lists the budget entries the
   * grid saw in it (`base`: their stored details text); `id` names an entry it may create.
   */
  "money.budget.set": {
    cells: {
      category: string;
      month: string;
      currency: string;
      amount: string;
      entries: { id: string; base: string | null }[];
      id: string;
    }[];
    folder?: string | null;
  };
  /** Removes a deleted entry from the vault; not undoable. */
  "money.entry.purge": { id: string };
  "money.transfer.pair": { expense: string; income: string; expected: string; newId: string };
  "money.statement.import": { entries: ImportEntry[]; matches: string[] };
  "money.statement.clear": {
    statement: string;
    date: string;
    rows: { id: string; expected: string; fingerprint: string }[];
  };
}

export type MoneyOpName = keyof MoneyOpArgs;
