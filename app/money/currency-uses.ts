// How many records use a currency: transactions and recurring templates by their money
// details, accounts, rollover policies, rules and rates by their finance data. Archived
// records count too, since restoring one brings its currency back.
import type { VaultRecord } from "../store/types";
import { DETAILS_PROPERTY, bodyFacet, notePropertyText } from "../notes/note-properties";
import { financeDataOf } from "./accounts";
import { readMoneyDetails } from "./money-details";

function usesCurrency(record: VaultRecord, code: string): boolean {
  if (!bodyFacet(record)) return false;
  const details = notePropertyText(record, DETAILS_PROPERTY);
  if (details !== null && details !== "" && readMoneyDetails(record).currency === code) return true;
  const data = financeDataOf(record);
  if (!data) return false;
  switch (data.kind) {
    case "account":
    case "rollover":
    case "rule":
      return data.currency === code;
    case "rate":
      return data.from === code || data.to === code;
    default:
      return false;
  }
}

export function currencyUseCount(records: Iterable<VaultRecord>, code: string): number {
  let count = 0;
  for (const record of records) if (usesCurrency(record, code)) count++;
  return count;
}

/** The refusal shown when a currency still in use is removed from the list. */
export function currencyInUseMessage(code: string, count: number): string {
  return `${code} is used by ${count} ${count === 1 ? "record" : "records"}. Only a currency no record uses can be removed.`;
}
