// Note properties and note placement, read straight off plain records.
//
// A note is an `item` record with a `body` facet: `record.body.folder` is the notes
// folder it lives in and `record.body.properties` is its list of typed properties
// ({ id, name, type, value }). The money ledger keeps its JSON in text properties:
//
//   const raw = notePropertyText(record, DETAILS_PROPERTY); // string | null
//   const next = withNoteProperty(record.body.properties, {
//     id: DETAILS_PROPERTY, name: 'Record details', type: 'text', value: json,
//   });
//
// Everything here is pure and accepts any record shape (missing facets read as empty).
import { isPlainObject } from "../store/records/plain-object";
import type { NoteProperty, VaultRecord } from "../store/types";

export type { NoteProperty } from "../store/types";

/** The text properties the money ledger writes, each at most once per note. */
export const DETAILS_PROPERTY = "vanta-product-details";
export const SCHEDULE_PROPERTY = "vanta-money-schedule";
export const FINANCE_PROPERTY = "vanta-money-finance";
export const CLEARED_PROPERTY = "orlo-statement-cleared";
/** The bank's own id of an imported transaction, so a later import of the same rows finds it. */
export const BANK_ID_PROPERTY = "orlo-bank-id";
/** When a person deleted an entry: it stays archived in the vault, listed under "Deleted". */
export const DELETED_PROPERTY = "orlo-deleted";
/** When a person closed an account: it keeps its history but leaves the choices and balances. */
export const ACCOUNT_CLOSED_PROPERTY = "orlo-account-closed";
/** The account record ids an entry is ticked as cleared on, in an account's register. */
export const REGISTER_CLEARED_PROPERTY = "orlo-cleared";

export const MONEY_PROPERTY_NAMES: Readonly<Record<string, string>> = {
  [DETAILS_PROPERTY]: "Record details",
  [SCHEDULE_PROPERTY]: "Recurring schedule",
  [FINANCE_PROPERTY]: "Finance data",
  [CLEARED_PROPERTY]: "Statement reviewed",
  [BANK_ID_PROPERTY]: "Bank reference",
  [DELETED_PROPERTY]: "Deleted",
  [ACCOUNT_CLOSED_PROPERTY]: "Closed",
  [REGISTER_CLEARED_PROPERTY]: "Cleared",
};

/** The default notes folder for new money records (titled "Vault"). */
export const NOTES_INBOX_ID = "folder:notes-inbox";

type AnyRecord = { readonly [key: string]: unknown } | null | undefined;

/** The record's body facet, or null when it is not a note. */
export function bodyFacet(record: AnyRecord): { [key: string]: unknown } | null {
  if (!record || record["type"] !== "item") return null;
  const body = record["body"];
  return isPlainObject(body) ? body : null;
}

/** The note's property list as stored (an empty list when it has none). */
export function noteProperties(record: AnyRecord): readonly unknown[] {
  const props = bodyFacet(record)?.["properties"];
  return Array.isArray(props) ? props : [];
}

/** The stored property with that id, or null. */
export function noteProperty(record: AnyRecord, key: string): NoteProperty | null {
  for (const prop of noteProperties(record)) {
    if (isPlainObject(prop) && prop["id"] === key) return prop as unknown as NoteProperty;
  }
  return null;
}

/**
 * The raw stored text of a text property (for the money properties: their JSON),
 * or null when the note has no such property or it does not hold text.
 */
export function notePropertyText(record: AnyRecord, key: string): string | null {
  const prop = noteProperty(record, key);
  return prop && typeof prop.value === "string" ? prop.value : null;
}

/**
 * A new property list with any property of the same id removed and `property`
 * appended last (the money operations' write rule). Does not check the list.
 */
export function withNoteProperty(list: readonly unknown[] | undefined, property: NoteProperty): unknown[] {
  return [...withoutNoteProperty(list, property.id), property];
}

/** A new property list without the property of that id. */
export function withoutNoteProperty(list: readonly unknown[] | undefined, key: string): unknown[] {
  return (list ?? []).filter((p) => !(isPlainObject(p) && p["id"] === key));
}

/** The notes folder a note lives in (`body.folder`), or null when it is not a note. */
export function noteFolderOf(record: AnyRecord): string | null {
  const folder = bodyFacet(record)?.["folder"];
  return typeof folder === "string" ? folder : null;
}

/** True for a folder record of the notes tree. */
export function isNotesFolder(record: AnyRecord): boolean {
  return !!record && record["type"] === "folder" && record["tree"] === "notes";
}

/** The title a note is shown and compared by: the note's own title when set, else the record's. */
export function recordTitle(record: VaultRecord): string {
  const own = record.body?.title;
  if (typeof own === "string" && own !== "") return own;
  return typeof record.title === "string" ? record.title : "";
}
