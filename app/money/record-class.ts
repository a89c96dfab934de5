// Every money note is exactly one of a transaction, a recurring schedule or a
// finance record; the class decides which money view the record belongs to.
import type { VaultRecord } from "../store/types";
import { FINANCE_PROPERTY, SCHEDULE_PROPERTY, noteProperty } from "../notes/note-properties";
import { financeDataOf } from "./accounts";
import { readMoneyDetails } from "./money-details";

export type RecordClass = "transaction" | "schedule" | "finance";
export type MoneyView = "expenses" | "income" | "budgets" | "recurring" | "accounts" | "rules";

export function recordClass(record: VaultRecord): RecordClass {
  if (noteProperty(record, FINANCE_PROPERTY) !== null) return "finance";
  if (noteProperty(record, SCHEDULE_PROPERTY) !== null) return "schedule";
  return "transaction";
}

/** The money view a note is shown in. */
export function moneyViewOf(record: VaultRecord): MoneyView {
  switch (recordClass(record)) {
    case "schedule":
      return "recurring";
    case "finance":
      return financeDataOf(record)?.kind === "rule" ? "rules" : "accounts";
    case "transaction": {
      const type = readMoneyDetails(record).entryType;
      return type === "Income" ? "income" : type === "Budget" ? "budgets" : "expenses";
    }
  }
}
