// Plugs the money checks into the vault check, so a vault whose money data breaks
// a rule is refused when it is opened and before any write, with the rule's message.
//
//   installMoneyVaultChecks(); // once, before the first vault is checked
import { registerVaultCheck } from "../store/backend/vault-check-hooks";
import type { NoteProperty, VaultRecord } from "../store/types";
import { bodyFacet } from "../notes/note-properties";
import { checkFinanceIntegrity, financeDataOf } from "./accounts";
import { parseFinanceText } from "./finance-records";
import { parseMoneyDetailsText, readMoneyDetails } from "./money-details";
import { installScheduleAndMarkChecks } from "./schedule-mark-checks";

/**
 * The stored details of a record: checked unless empty (an empty text reads as the
 * defaults). For a note the text is parsed through the record's details cache, so the
 * views shown after opening a vault find every record's details already parsed.
 */
export function checkDetailsProperty(property: NoteProperty, record?: VaultRecord): void {
  const value = property.value;
  if (typeof value !== "string") throw new Error("Invalid record details");
  if (value === "") return;
  if (record !== undefined && bodyFacet(record)) readMoneyDetails(record);
  else parseMoneyDetailsText(value);
}

/**
 * The stored finance data of a record. For a note the data is parsed through the
 * record's cache, so the integrity check and the views that follow do not parse it again.
 */
export function checkFinanceProperty(property: NoteProperty, record?: VaultRecord): void {
  if (typeof property.value !== "string") throw new Error("Invalid finance record");
  if (record !== undefined && bodyFacet(record)) financeDataOf(record);
  else parseFinanceText(property.value);
}

let installed = false;

/** Registers the details, finance and finance-integrity checks; later calls do nothing. */
export function installMoneyVaultChecks(): void {
  if (installed) return;
  installed = true;
  registerVaultCheck("recordDetails", (property, record) => checkDetailsProperty(property, record));
  registerVaultCheck("financeRecord", (property, record) => checkFinanceProperty(property, record));
  registerVaultCheck("financeCross", (records) => checkFinanceIntegrity(records));
  installScheduleAndMarkChecks();
}
